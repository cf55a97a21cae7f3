// File names read from data files stay inside the asset root: a sprite sheet's texture and a
// bitmap font's page named with ".." or as an absolute path are refused with a log line, even
// when the file they point at exists and would load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "support/ScratchAssetsFixture.h"

using engine::FileUtils;
using engine::SpriteFrameCache;

namespace {

// Builds a minimal sprite sheet and a minimal bitmap font around a file name chosen by each test,
// then loads them through SpriteFrameCache and Label. SetUp plants the same valid image at the
// good names and at the forbidden targets, so a refusal can't be put down to a missing or broken
// picture there. Parameterized tests expand a case's name, write the data file with it, start
// capturing the log and only then load. One plain test loads names inside the folders as the
// control.
std::string sheetNamingTexture(const std::string& texture) {
    // The name goes into the XML unescaped, so a case containing & or < would break the plist
    // itself. The frame ends at 1+8=9 across and 113+8=121 down, inside the declared 96x122.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict><key>dot.png</key><dict>"
           "<key>frame</key><string>{{1,113},{8,8}}</string>"
           "<key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/>"
           "<key>sourceSize</key><string>{8,8}</string></dict></dict>"
           "<key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>size</key><string>{96,122}</string>"
           "<key>textureFileName</key><string>" +
           texture + "</string></dict></dict></plist>\n";
}

// Character 65 is 'A', the text the tests give the label; its glyph uses the same 8x8 area at
// (1,113) as the sheet's frame.
std::string fontNamingPage(const std::string& page) {
    return "info face=\"Test\" size=16\n"
           "common lineHeight=16 base=12 scaleW=96 scaleH=122 pages=1\n"
           "page id=0 file=\"" +
           page +
           "\"\n"
           "chars count=1\n"
           "char id=65 x=1 y=113 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n";
}

struct NameCase {
    const char* label;
    std::string name;  // as written in the data file; "@" stands for the asset root
};

class AssetPathFromDataTest : public testsupport::ScratchAssetsFixture {
  protected:
    AssetPathFromDataTest() : ScratchAssetsFixture({"images", "fonts"}) {}
    void SetUp() override {
        ScratchAssetsFixture::SetUp();
        const std::string png = fixturePng();
        // An empty image would make every load fail and let the refusal tests pass on their return
        // values for the wrong reason.
        ASSERT_FALSE(png.empty());
        // The same image inside the folders and outside them.
        assets_.write("images/inside/texture.png", png);
        assets_.write("fonts/inside/page.png", png);
        assets_.write("secret.png", png);
        elsewhere_.write("secret.png", png);
    }

    // Replaces the first "@" with the path of elsewhere_, known only at run time: "@/secret.png"
    // becomes that path plus "/secret.png". Names without "@" come back unchanged.
    std::string resolved(const std::string& name) const {
        std::string text = name;
        const size_t at = text.find('@');
        if (at != std::string::npos) text.replace(at, 1, elsewhere_.path());
        return text;
    }

    testsupport::ScratchDir elsewhere_;
};

TEST_F(AssetPathFromDataTest, NamesInsideTheFolderLoad) {
    assets_.write("images/sheet.plist", sheetNamingTexture("inside/texture.png"));
    assets_.write("fonts/font.fnt", fontNamingPage("inside/page.png"));
    engine::LogCapture capture(true);
    EXPECT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasSpriteFrame("dot.png"));
    EXPECT_NE(engine::Label::createWithBMFont("font.fnt", "A"), nullptr);
    // Guards against a check so strict that it also turns away plain subfolder names.
    EXPECT_FALSE(capture.contains("refused"));
}

class RefusedNameTest : public AssetPathFromDataTest,
                        public ::testing::WithParamInterface<NameCase> {};

TEST_P(RefusedNameTest, ASheetTextureIsRefusedWithALogLine) {
    const std::string name = resolved(GetParam().name);
    assets_.write("images/sheet.plist", sheetNamingTexture(name));
    engine::LogCapture capture(true);
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    // The log quotes the name as the data file has it, so the expanded name is needed here, not
    // the "@" form.
    EXPECT_TRUE(capture.contains("file name \"" + name + "\" refused"));
    EXPECT_TRUE(
        capture.contains("sprite sheet \"sheet.plist\" names a texture outside its folder"));
    // A refused sheet must leave nothing behind: neither the sheet nor its frame is registered.
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSheetLoaded("sheet.plist"));
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasSpriteFrame("dot.png"));
}

TEST_P(RefusedNameTest, AFontPageIsRefusedWithALogLine) {
    const std::string name = resolved(GetParam().name);
    assets_.write("fonts/font.fnt", fontNamingPage(name));
    engine::LogCapture capture(true);
    EXPECT_EQ(engine::Label::createWithBMFont("font.fnt", "A"), nullptr);
    EXPECT_TRUE(capture.contains("file name \"" + name + "\" refused"));
    EXPECT_TRUE(capture.contains("page \"" + name + "\" of bitmap font"));
}

// Both tests run for each name. From "images", "inside/../../secret.png" goes down one level and
// up two, reaching the copy in the asset root. "inside/.." comes back only to the folder itself,
// yet is refused too. Labels become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNameTest,
    ::testing::Values(NameCase{"parentOfTheFolder", "../secret.png"},
                      NameCase{"climbsOutThroughASubfolder", "inside/../../secret.png"},
                      NameCase{"absolute", "@/secret.png"},
                      NameCase{"parentAtTheEnd", "inside/.."}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

}  // namespace
