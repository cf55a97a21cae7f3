// Runs the whole game in-process through the desktop runner, headless, as the game executable
// does, so a test can replay a script and read the store it leaves.
#pragma once

#include <string>
#include <vector>

#include "GameApp.h"
#include "desktop/JavaHost.h"
#include "desktop/Runner.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/StageManager.h"

namespace testsupport {

// The seed and start time every scripted replay uses, so a script plays the same each time.
constexpr const char* kReplaySeed = "20261223";
constexpr const char* kReplayStartTime = "1798761600";

// Clears what one run of the app leaves behind in the process before the next one.
inline void freshProcessState() {
    engine::Director::getInstance().reset();
    StageManager::destroyInstance();
    AdInterstitialUtil::destroyInstance();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    desktop::JavaHost::reset();
    desktop::JavaHost::setRecording(true);
    desktop::JavaHost::takeCalls();
}

// Runs the app headless on the store folder with the game's assets and the replay seed and
// clock; answers the runner's exit code.
inline int runHeadlessApp(const std::string& store, const std::vector<std::string>& extra) {
    freshProcessState();
    std::vector<std::string> args = {"twinestep",    "--headless",
                                     "--data-dir",   store,
                                     "--assets",     std::string(TWINESTEP_SOURCE_DIR) + "/assets",
                                     "--seed",       kReplaySeed,
                                     "--start-time", kReplayStartTime};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    GameApp app;
    return runDesktop(static_cast<int>(argv.size()), argv.data(), app);
}

}  // namespace testsupport
