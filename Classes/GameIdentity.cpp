/*
 * Builds the identity on the first call and hands every caller the same object.
 */
#include "GameIdentity.h"

const engine::AppIdentity& gameIdentity() {
    static const engine::AppIdentity identity{"twinestep", "TWINESTEP_DATA_DIR", {320.f, 480.f}};
    return identity;
}
