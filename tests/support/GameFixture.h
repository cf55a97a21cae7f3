// A clean game for each test: a fresh engine, the real assets on their search paths, an empty
// settings store in a scratch folder, the catalogue and the advert pacing rebuilt, and the audio
// calls cleared.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/store/SettingsStore.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/StageManager.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace testsupport {

class GameFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::setDataDir(dataDir.path());
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(gameAssetRoot());
        files.setSearchPaths({"data", "fonts", "images", "sounds"});
        engine::Director::getInstance().setContentScaleFactor(2.f);
        engine::seedRandom(12345);
    }
    // The game's asset folder; a fixture with a copy of its own answers that.
    virtual std::string gameAssetRoot() const {
        return std::string(TWINESTEP_SOURCE_DIR) + "/assets";
    }
    // Loads those of the sheets the game loads at launch that are not loaded yet.
    void loadLaunchSheets() {
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"}) {
            if (!frames.isSheetLoaded(sheet)) {
                ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
            }
        }
    }

    ScratchDir dataDir;
};

}  // namespace testsupport
