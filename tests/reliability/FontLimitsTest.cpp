// Fonts from the asset folder are outside input: a bitmap font may name up to 256 pages, each
// bounded as a picture, but their total is bounded too, before any page is decoded; and a font
// that cannot be used is reported once, not at each of the labels that ask for it, until its file
// changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "support/ScratchAssetsFixture.h"

namespace {

// The first bytes of a PNG, enough for its header to declare a size.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((side >> shift) & 0xff));
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

std::string fontNamingPages(const std::vector<std::string>& pages) {
    std::string text =
        "info face=\"Test\" size=16\n"
        "common lineHeight=16 base=12 scaleW=96 scaleH=122 pages=" +
        std::to_string(pages.size()) + "\n";
    for (size_t i = 0; i < pages.size(); ++i)
        text += "page id=" + std::to_string(i) + " file=\"" + pages[i] + "\"\n";
    return text +
           "chars count=1\n"
           "char id=65 x=1 y=113 width=8 height=8 xoffset=0 yoffset=0 xadvance=9 page=0\n";
}

class FontLimitsTest : public testsupport::ScratchAssetsFixture {
  protected:
    FontLimitsTest() : ScratchAssetsFixture({"fonts"}) {}
    void SetUp() override {
        ScratchAssetsFixture::SetUp();
        realPage_ = fixturePng();
        ASSERT_FALSE(realPage_.empty());
    }

    std::string realPage_;
};

TEST_F(FontLimitsTest, PagesOverTheTotalAreRefusedBeforeAnyIsDecoded) {
    const uint64_t bound = engine::Label::kMaxBitmapFontPixels;
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> sides;  // of distinct page files
    };
    const Case cases[] = {
        {"two largest pictures", {{4096, 4096}, {4096, 4096}}},
        {"the bound and one pixel", {{4096, 2048}, {4096, 2048}, {1, 1}}},
        {"64 pages of a quarter each",
         std::vector<std::pair<uint32_t, uint32_t>>(64, {2048, 2048})},
    };
    int fontNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pages;
        uint64_t total = 0;
        for (const auto& [w, h] : c.sides) {
            pages.push_back("big" + std::to_string(fontNumber) + "_" +
                            std::to_string(pages.size()) + ".png");
            assets_.write("fonts/" + pages.back(), pngHeaderOnly(w, h));
            total += static_cast<uint64_t>(w) * h;
        }
        ASSERT_GT(total, bound);
        const std::string font = "big" + std::to_string(fontNumber++) + ".fnt";
        assets_.write("fonts/" + font, fontNamingPages(pages));
        engine::LogCapture capture(true);
        EXPECT_EQ(engine::Label::createWithBMFont(font, "A"), nullptr);
        EXPECT_EQ(engine::Label::createWithBMFont(font, "A"), nullptr);
        EXPECT_EQ(capture.count("its pages hold " + std::to_string(total) + " pixels, more than " +
                                std::to_string(bound)),
                  1);
        EXPECT_FALSE(capture.contains("cannot be loaded")) << "no page was even opened";
    }
}

TEST_F(FontLimitsTest, PagesWithinTheTotalLoadAndAPageNamedTwiceCountsOnce) {
    // 64 pages naming one picture of the largest size are that picture once: within the bound.
    // Only their declared size is summed, so a small real picture stands for the big one here.
    assets_.write("fonts/one.png", realPage_);
    assets_.write("fonts/same.fnt", fontNamingPages(std::vector<std::string>(64, "one.png")));
    assets_.write("fonts/a.png", realPage_);
    assets_.write("fonts/b.png", realPage_);
    assets_.write("fonts/two.fnt", fontNamingPages({"a.png", "b.png"}));
    engine::LogCapture capture(true);
    EXPECT_NE(engine::Label::createWithBMFont("same.fnt", "A"), nullptr);
    EXPECT_NE(engine::Label::createWithBMFont("two.fnt", "A"), nullptr);
    EXPECT_FALSE(capture.contains("refused"));

    // At the bound exactly (header only: the budget passes it, the decoder then refuses it).
    assets_.write("fonts/edge0.png", pngHeaderOnly(4096, 2048));
    assets_.write("fonts/edge1.png", pngHeaderOnly(4096, 2048));
    assets_.write("fonts/edge.fnt", fontNamingPages({"edge0.png", "edge1.png"}));
    EXPECT_EQ(engine::Label::createWithBMFont("edge.fnt", "A"), nullptr);
    EXPECT_FALSE(capture.contains("its pages hold"));
    EXPECT_TRUE(capture.contains("page \"edge0.png\" of bitmap font"));
}

TEST_F(FontLimitsTest, AFontThatCannotBeReadIsReportedOnceUntilItChanges) {
    const std::string goodTrueType = testsupport::readWholeFile(std::string(TWINESTEP_SOURCE_DIR) +
                                                                "/assets/fonts/main_font.ttf");
    ASSERT_FALSE(goodTrueType.empty());
    assets_.write("fonts/page.png", realPage_);
    assets_.write("fonts/empty.fnt", "");
    assets_.write("fonts/empty.ttf", "");
    assets_.write("fonts/junk.ttf", "not a font at all");
    engine::LogCapture capture(true);
    for (int attempt = 0; attempt < 50; ++attempt) {
        EXPECT_EQ(engine::Label::createWithBMFont("empty.fnt", "7"), nullptr);
        // Each size of a TrueType font opens on its own; a broken file fails at every one.
        for (const char* file : {"empty.ttf", "junk.ttf"})
            EXPECT_EQ(engine::Label::createWithTTF("7", file, 8.f + attempt % 5), nullptr);
    }
    EXPECT_EQ(capture.count("BitmapFont: " + assets_.file("fonts/empty.fnt")), 1);
    EXPECT_EQ(
        capture.count("bitmap font \"" + assets_.file("fonts/empty.fnt") + "\" cannot be read"), 1);
    EXPECT_EQ(capture.count("cannot open font \"" + assets_.file("fonts/empty.ttf") + "\""), 1);
    EXPECT_EQ(capture.count("cannot open font \"" + assets_.file("fonts/junk.ttf") + "\""), 1);

    // Mended, the files load at the next ask.
    assets_.write("fonts/empty.fnt", fontNamingPages({"page.png"}));
    assets_.write("fonts/empty.ttf", goodTrueType);
    EXPECT_NE(engine::Label::createWithBMFont("empty.fnt", "A"), nullptr);
    EXPECT_NE(engine::Label::createWithTTF("7", "empty.ttf", 8.f), nullptr);
}

}  // namespace
