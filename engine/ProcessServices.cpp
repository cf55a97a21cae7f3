/*
 * Keeps a process-wide list of reset functions and runs it between the director's reset and those
 * of the caches, audio and injected sources. Running the resets does not empty the list, so a
 * service registers only once.
 */
#include "engine/ProcessServices.h"

#include <algorithm>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace engine {
namespace {

std::vector<ServiceReset>& addedResets() {
    static std::vector<ServiceReset> resets;
    return resets;
}

}  // namespace

void addServiceReset(ServiceReset reset) {
    std::vector<ServiceReset>& resets = addedResets();
    if (reset && std::find(resets.begin(), resets.end(), reset) == resets.end())
        resets.push_back(reset);
}

void resetProcessServices() {
    Director::getInstance().reset();
    // A copy: a reset may build a service that adds its own reset.
    const std::vector<ServiceReset> resets = addedResets();
    // A reset added during this loop lands in the shared list and first runs on the next call.
    for (ServiceReset reset : resets) reset();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    AudioEngine::getInstance().setBackend(nullptr);
    AudioEngine::getInstance().clearCalls();
    resetRandomSource();
    setWallClock(nullptr);
    SettingsStore::setDataDir("");
}

}  // namespace engine
