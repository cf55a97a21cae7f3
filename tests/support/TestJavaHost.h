// The desktop Java host of a test process. A process has one Java VM, so the host starts once,
// with this build's host jar and the settings of the first caller; a later call starts nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using HostSettings = std::vector<std::pair<std::string, std::string>>;

// Whether the host runs: started on the first call with `settings` (Java system properties)
// and `extraClassPath` beside the host jar; every later call answers that first start.
bool startJavaHostOnce(const HostSettings& settings,
                       const std::vector<std::string>& extraClassPath = {});
// The host as a fresh launch finds it, recording its calls: start-up settings, the video bridge
// shared with no delegate, nothing recorded so far.
void resetRecordingJavaHost();

}  // namespace testsupport
