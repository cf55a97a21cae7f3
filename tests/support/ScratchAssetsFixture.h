// An engine whose asset root is a scratch folder of the test's own, for data files the test
// writes itself: the search paths it names and the game's content scale. The caches go and the
// asset lookup is put back afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

namespace testsupport {

class ScratchAssetsFixture : public EngineFixture {
  protected:
    explicit ScratchAssetsFixture(std::vector<std::string> searchPaths)
        : searchPaths_(std::move(searchPaths)) {}

    void SetUp() override {
        EngineFixture::SetUp();
        assets_.point(searchPaths_);
        engine::Director::getInstance().setContentScaleFactor(2.f);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeAll();
        engine::TextureCache::getInstance().removeAll();
        assets_.restore();
        EngineFixture::TearDown();
    }
    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
    // The bytes of a small real picture (the page of the sprite sheet fixture); "" when unread.
    static std::string fixturePng() {
        return readWholeFile(std::string(TWINESTEP_SOURCE_DIR) +
                             "/tests/fixtures/spritesheet/test_sheet.png");
    }

    ScratchAssetRoot assets_;

  private:
    std::vector<std::string> searchPaths_;
};

}  // namespace testsupport
