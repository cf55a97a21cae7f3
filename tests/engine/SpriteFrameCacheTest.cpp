/*
 * Loads a packed sprite sheet through the shared frame cache and checks what sprites and name
 * lookups get back: sizes in points, a logged null for unknown names, and the right frame when two
 * sheets use the same name. The caches, the director and the file lookup are shared by the whole
 * process, so the fixture points the lookup at the sheet's folder before a test, then empties both
 * caches and puts the saved paths back. Sheets are named by bare file name and found through the
 * search paths.
 */
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// The sheet made by an external packer (tests/fixtures/spritesheet), loaded through the cache.
class SpriteFrameCacheTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Two sheet pixels now make one point, so box.png with its 40x30 pixels gives a sprite of
        // 20x15.
        Director::getInstance().setContentScaleFactor(2.f);
        FileUtils& files = FileUtils::getInstance();
        savedRoot = files.getAssetRoot();
        savedPaths = files.getSearchPaths();
        files.setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) + "/tests/fixtures");
        files.setSearchPaths({"spritesheet"});
    }
    void TearDown() override {
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAll();
        FileUtils::getInstance().setAssetRoot(savedRoot);
        FileUtils::getInstance().setSearchPaths(savedPaths);
        EngineFixture::TearDown();
    }
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(SpriteFrameCacheTest, PackedSheetGivesSpritesTheirUntrimmedSizeInPoints) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("test_sheet.plist"));
    struct Case {
        const char* frame;
        Size points;
    };
    // trimmed.png has only 20x30 pixels left in the sheet, yet the sprite must report its 64x64
    // original, halved to 32x32.
    for (Case c : {Case{"box.png", {20, 15}}, Case{"tall.png", {10, 55}},
                   Case{"trimmed.png", {32, 32}}, Case{"dot.png", {4, 4}}}) {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr) << c.frame;
        EXPECT_EQ(sprite->getContentSize(), c.points) << c.frame;
    }
    // Its original is square, so the size check above could not tell a turned frame from an
    // upright one.
    EXPECT_TRUE(cache.getSpriteFrameByName("trimmed.png")->isRotated());
}

TEST_F(SpriteFrameCacheTest, UnknownFramesAndSheetsAreLoggedAndGiveNull) {
    LogCapture capture(true);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_TRUE(capture.contains("nowhere.png"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("missing_sheet.plist"));
    EXPECT_TRUE(capture.contains("missing_sheet.plist"));
}

TEST_F(SpriteFrameCacheTest, UnloadingASheetKeepsAnotherSheetsFrameOfTheSameName) {
    testsupport::ScratchDir dir;
    std::string sheet;
    ASSERT_TRUE(FileUtils::readFileAtPath(
        std::string(TWINESTEP_SOURCE_DIR) + "/tests/fixtures/spritesheet/test_sheet.plist", sheet));
    std::string png;
    ASSERT_TRUE(FileUtils::readFileAtPath(
        std::string(TWINESTEP_SOURCE_DIR) + "/tests/fixtures/spritesheet/test_sheet.png", png));
    dir.write("a/test_sheet.plist", sheet);
    dir.write("a/test_sheet.png", png);
    // The same plist under a second name gives two sheets with identical frame names that can be
    // loaded and unloaded separately.
    dir.write("b/copy_sheet.plist", sheet);
    dir.write("b/test_sheet.png", png);
    FileUtils::getInstance().setAssetRoot(dir.path());
    FileUtils::getInstance().setSearchPaths({"a", "b"});
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("test_sheet.plist"));
    SpriteFrame* first = cache.getSpriteFrameByName("box.png");
    ASSERT_TRUE(cache.addSpriteFramesWithFile("copy_sheet.plist"));
    SpriteFrame* second = cache.getSpriteFrameByName("box.png");
    EXPECT_NE(first, second);
    // The sheet loaded last goes first: box.png must fall back to the earlier sheet's frame, and
    // the name may vanish only once both sheets are gone.
    cache.removeSpriteFramesFromFile("copy_sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("box.png"), first) << "the other sheet's frame comes back";
    cache.removeSpriteFramesFromFile("test_sheet.plist");
    EXPECT_FALSE(cache.hasSpriteFrame("box.png"));
}

}  // namespace
