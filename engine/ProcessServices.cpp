/*
 * Keeps two lists of reset functions and runs them around the fixed resets of the engine's own
 * singletons, so the order of the calls is the whole contract.
 */
#include "engine/ProcessServices.h"

#include <algorithm>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace engine {
namespace {

// Built on first call, so a static initialiser elsewhere can add a reset at any time.
std::vector<ServiceReset>& addedResets() {
    static std::vector<ServiceReset> resets;
    return resets;
}

std::vector<ServiceReset>& lastResets() {
    static std::vector<ServiceReset> resets;
    return resets;
}

// Null is ignored, and a repeated reset keeps its first place in the list.
void addTo(std::vector<ServiceReset>& resets, ServiceReset reset) {
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end())
        resets.push_back(reset);
}

void runCopyOf(const std::vector<ServiceReset>& added) {
    // A copy: a reset may build a service that adds its own reset.
    const std::vector<ServiceReset> resets = added;
    for (ServiceReset reset : resets) reset();
}

}  // namespace

void addServiceReset(ServiceReset reset) {
    addTo(addedResets(), reset);
}

void addLastServiceReset(ServiceReset reset) {
    addTo(lastResets(), reset);
}

void resetProcessServices() {
    Director::getInstance().reset();
    runCopyOf(addedResets());
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    AudioEngine::getInstance().setBackend(nullptr);
    AudioEngine::getInstance().clearCalls();
    resetRandomSource();
    setWallClock(nullptr);
    // Copied only now, so a last reset added by the steps above still runs in this call.
    runCopyOf(lastResets());
}

}  // namespace engine
