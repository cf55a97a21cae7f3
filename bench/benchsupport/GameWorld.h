// The game as it launches, for benchmarks: GameApp's own launch (view, search paths, sounds,
// sprite sheets, stage table, title scene) over the source tree's assets, with a settings store
// in a fresh temporary folder and a fixed random seed. One at a time per process.
//
// The game's debug log lines are written as in the game, to standard error, which points at
// /dev/null while the world lives: the benchmarks pay for every line, and print none.
#pragma once

#include <string>

#include "GameApp.h"
#include "benchsupport/QuietStderr.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "support/ProcessState.h"
#include "support/ScratchDir.h"

namespace benchsupport {

// The window of a modest phone in portrait: 640 x 960 pixels show 320 x 480 points.
constexpr int kPixelWidth = 640;
constexpr int kPixelHeight = 960;

class GameWorld {
  public:
    explicit GameWorld(int pixelWidth = kPixelWidth, int pixelHeight = kPixelHeight) {
        engine::SettingsStore::setDataDir(store_.path());
        engine::FileUtils::getInstance().setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) +
                                                      "/assets");
        const engine::Size pixels(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
        engine::View::setFactory([pixels](const std::string& title) {
            return engine::RefPtr<engine::View>(new engine::View(title, pixels));
        });
        engine::Director::getInstance().reset();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        StageManager::destroyInstance();
        engine::seedRandom(kSeed);
        // Straight to the stage select from the title, as for a returning player.
        PrivateUserDefault::setIsTutorialDone(true);
        launched_ = app_.applicationDidFinishLaunching();
    }
    ~GameWorld() {
        testsupport::freshProcessState();
        engine::View::setFactory(nullptr);
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    bool isLaunched() const { return launched_; }
    const std::string& dataDir() const { return store_.path(); }

    static constexpr uint64_t kSeed = 20261223;

  private:
    QuietStderr quiet_;
    testsupport::ScratchDir store_;
    GameApp app_;
    bool launched_ = false;
};

}  // namespace benchsupport
