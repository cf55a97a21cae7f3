/*
 * Holds one process-wide identity in a function-local static, built on first use, so other static
 * initialisers can call it.
 */
#include "engine/AppIdentity.h"

namespace engine {
namespace {

AppIdentity& installed() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

void AppIdentity::install(const AppIdentity& identity) {
    installed() = identity;
}

const AppIdentity& AppIdentity::current() {
    return installed();
}

}  // namespace engine
