// The one reset between tests, and between runs of the app in one process: every process-wide
// service (engine, game and host) back to its launch state.
#pragma once

#include "engine/ProcessServices.h"

namespace testsupport {

inline void freshProcessState() {
    engine::resetProcessServices();
}

}  // namespace testsupport
