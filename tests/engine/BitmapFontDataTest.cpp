/*
 * Checks parseBitmapFont(), which turns the text form of a bitmap font into a BitmapFontData with
 * sizes, page files, glyphs and kerning. Two tests parse good text and read the fields back. A
 * parameterised suite then feeds one broken text per case, and expects false, an emptied font and
 * a single log line that names the font and the problem.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/BitmapFontData.h"
#include "engine/Log.h"

using engine::BitmapFontData;

namespace {

// As BMFont writes it: padded columns, quoted values with spaces, Windows line ends.
const std::string kFont =
    "info face=\"Score Large\" size=-48 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 "
    "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\r\n"
    "common lineHeight=56 base=44 scaleW=256 scaleH=128 pages=2 packed=0 alphaChnl=1\r\n"
    "page id=0 file=\"score large_0.png\"\r\n"
    "page id=1 file=\"score large_1.png\"\r\n"
    "chars count=3\r\n"
    "char id=48   x=0     y=0     width=30    height=44    xoffset=1     yoffset=2     "
    "xadvance=32    page=0  chnl=15\r\n"
    "char id=49   x=31    y=0     width=20    height=44    xoffset=-3    yoffset=2     "
    "xadvance=22    page=1  chnl=15\r\n"
    "char id=12354 x=52 y=0 width=40 height=40 xoffset=0 yoffset=4 xadvance=42 page=0\r\n"
    "\r\n"
    "kernings count=2\r\n"
    "kerning first=48  second=49  amount=-2\r\n"
    "kerning first=49  second=48  amount=1\r\n";

TEST(BitmapFontDataTest, ReadsTheTextFormat) {
    engine::LogCapture capture(true);
    BitmapFontData font;
    ASSERT_TRUE(engine::parseBitmapFont(kFont, "score_large_font.fnt", font));
    // The file gives size=-48; the sign is dropped and the magnitude kept.
    EXPECT_EQ(font.fontSize, 48);
    EXPECT_EQ(font.lineHeight, 56);
    EXPECT_EQ(font.base, 44);
    EXPECT_EQ(font.scaleW, 256);
    EXPECT_EQ(font.scaleH, 128);
    // The names contain a space, so this also shows that a quoted value is not split there. Page
    // ids serve as indexes into the list.
    EXPECT_EQ(font.pages, (std::vector<std::string>{"score large_0.png", "score large_1.png"}));
    ASSERT_EQ(font.glyphs.size(), 3u);

    // A telling glyph to check: its x offset is negative and its page is not 0, so a lost sign or
    // a page left at its default would show.
    const engine::BitmapGlyph& one = font.glyphs.at(49);
    EXPECT_EQ(one.id, 49u);
    EXPECT_EQ(one.x, 31);
    EXPECT_EQ(one.y, 0);
    EXPECT_EQ(one.width, 20);
    EXPECT_EQ(one.height, 44);
    EXPECT_EQ(one.xOffset, -3);
    EXPECT_EQ(one.yOffset, 2);
    EXPECT_EQ(one.xAdvance, 22);
    EXPECT_EQ(one.page, 1);
    // Glyphs are keyed by code point, so large ids need no special care. This line also lacks the
    // column padding and the chnl key of the others.
    EXPECT_EQ(font.glyphs.at(12354).xAdvance, 42);

    // Kerning depends on the order of the pair: 48 then 49 gives -2, the reverse gives 1, and a
    // pair that is not listed gives 0.
    EXPECT_EQ(font.kerning(48, 49), -2);
    EXPECT_EQ(font.kerning(49, 48), 1);
    EXPECT_EQ(font.kerning(48, 48), 0);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(BitmapFontDataTest, AcceptsUnixLineEndsAndAByteOrderMark) {
    BitmapFontData font;
    // The three leading bytes are the UTF-8 byte order mark. Unless they are skipped, the first
    // word does not read as "common". The text also has no info line, no counts and no newline at
    // the end, none of which is required.
    ASSERT_TRUE(engine::parseBitmapFont(
        "\xEF\xBB\xBF"
        "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n"
        "page id=0 file=a.png\nchar id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=0 "
        "xadvance=5 page=0",
        "plain.fnt", font));
    EXPECT_EQ(font.pages, (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(font.glyphs.at(65).xAdvance, 5);
}

// The label becomes part of the test name, and `logged` is a fragment that the log line must
// contain.
struct BadFontCase {
    const char* label;
    std::string text;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const BadFontCase& c, std::ostream* out) {
    *out << c.label;
}

class BitmapFontRefusalTest : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(BitmapFontRefusalTest, IsRefusedWithALogLineNamingTheFont) {
    engine::LogCapture capture(true);
    BitmapFontData font;
    // A value no case supplies, so the 0 expected below proves that a refused parse clears what
    // the caller's font held before.
    font.lineHeight = 99;
    EXPECT_FALSE(engine::parseBitmapFont(GetParam().text, "bad.fnt", font));
    EXPECT_TRUE(font.glyphs.empty());
    EXPECT_EQ(font.lineHeight, 0);
    // One line only: parsing gives up at the first problem and does not report the consequences as
    // well.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("BitmapFont: bad.fnt"), std::string::npos);
    EXPECT_NE(capture.lines()[0].find(GetParam().logged), std::string::npos) << capture.lines()[0];
}

const std::string kHead =
    "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n"
    "page id=0 file=\"a.png\"\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, BitmapFontRefusalTest,
    ::testing::Values(
        BadFontCase{"empty", "", "no common line"},
        BadFontCase{"noCommon", "page id=0 file=a.png\n", "no common line"},
        BadFontCase{"noPage", "common lineHeight=10 base=8 scaleW=64 scaleH=64\n", "no page"},
        BadFontCase{"gapInPages", "common lineHeight=1\npage id=1 file=b.png\n",
                    "page 0 is missing"},
        BadFontCase{"unterminatedQuote", "info face=\"Arial size=12\n" + kHead,
                    "line 1: unterminated quote after face="},
        BadFontCase{"keyWithoutValue", kHead + "char id=65 x=1 wide\n",
                    "line 3: \"wide\" has no value"},
        BadFontCase{"wordForNumber", kHead + "char id=65 x=one\n",
                    "line 3: x=one is not a usable integer"},
        BadFontCase{"hugeNumber", kHead + "char id=65 width=99999999999\n",
                    "is not a usable integer"},
        BadFontCase{"negativeWidth", kHead + "char id=65 width=-4\n", "negative size"},
        BadFontCase{"notACodePoint", kHead + "char id=1114112\n", "is not a code point"},
        BadFontCase{"missingPage", kHead + "char id=65 page=3\n",
                    "char 65 uses page 3, which is not given"},
        BadFontCase{"pageOutOfRange", "common lineHeight=1\npage id=100000 file=a.png\n",
                    "page id 100000 out of range"},
        BadFontCase{"pageWithoutFile", "common lineHeight=1\npage id=0\n", "page 0 names no file"}),
    [](const ::testing::TestParamInfo<BadFontCase>& info) { return info.param.label; });

}  // namespace
