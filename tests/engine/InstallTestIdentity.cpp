// The engine's tests run as an app that calls itself "twinestep" with a 320 x 480 design, the
// values they were written against; AppIdentityTest installs others to see them taken.
#include "engine/AppIdentity.h"

namespace {

const bool kInstalled = [] {
    engine::AppIdentity::install({"twinestep", "TWINESTEP_DATA_DIR", {320.f, 480.f}});
    return true;
}();

}  // namespace
