// Where a screenshot may be written. A script names the file, so a slip (or a hostile script)
// could name the saved progress itself, and a PNG written over it would set all progress aside
// at the next launch.
#pragma once

#include <string>

namespace desktop {

// Why a screenshot must not be written at `path`, or "" when it may: it lies in the data folder
// `dataDir` ("" when there is none), links resolved, or it names something that exists and is not
// a PNG file (a folder, a device, another program's file).
std::string screenshotRefusal(const std::string& path, const std::string& dataDir);

}  // namespace desktop
