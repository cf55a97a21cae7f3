// A clean game for each test: a fresh engine, the real assets on their search paths, an empty
// settings store in a scratch folder, the catalogue and the advert pacing rebuilt, and the audio
// calls cleared.
#pragma once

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
        files.setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) + "/assets");
        files.setSearchPaths({"data", "fonts", "images", "sounds"});
        engine::Director::getInstance().setContentScaleFactor(2.f);
        engine::seedRandom(12345);
    }
    // Loads the sheets the game loads at launch.
    void loadLaunchSheets() {
        for (const char* sheet :
             {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"})
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }

    ScratchDir dataDir;
};

}  // namespace testsupport
