/*
 * Checks the sprite sheet parser at three levels: a packed sheet read from disk, dictionaries
 * built by hand for the formats and their faults, and the brace text that points and rectangles
 * are written in. For the sheet on disk, the fixture runs the plist reader and then the parser,
 * and the tests compare the frames with known numbers and with pixels of the decoded texture. The
 * dictionaries go straight to the parser, and a log capture shows why a frame or a whole sheet was
 * turned down.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteSheetData.h"

using engine::Rect;
using engine::SheetFrame;
using engine::SpriteSheetData;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

const std::string kSheetFolder = std::string(TWINESTEP_SOURCE_DIR) + "/tests/fixtures/spritesheet/";

// The result points into sheet.frames, so it holds only while that vector is left unchanged. An
// unknown name gives null, and the first match wins.
const SheetFrame* frameNamed(const SpriteSheetData& sheet, const std::string& name) {
    for (const SheetFrame& f : sheet.frames)
        if (f.name == name) return &f;
    return nullptr;
}

struct Rgb {
    // Plain ints, because a uint8_t sent to a stream prints as a character and not as a number.
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// GoogleTest prints both colours through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Decodes the sheet's texture to read pixels where the frames say they are.
class SheetTexture {
  public:
    // A failed load leaves surface_ null, which loaded() reports. Converting to RGBA32 puts the
    // bytes in the order r, g, b, a on any machine, whatever layout the image had, and at() relies
    // on that.
    explicit SheetTexture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~SheetTexture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool loaded() const { return surface_ != nullptr; }
    Rgb at(int x, int y) const {
        // Rows are pitch bytes apart, which may be more than width * 4 because of padding. For
        // (43, 16) the pixel starts 16 pitches plus 172 bytes in. Call it only after loaded() has
        // returned true, with a point inside the image.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2]};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kCyan{0, 255, 255}, kBlue{0, 0, 255},
    kYellow{255, 255, 0}, kMagenta{255, 0, 255};

class PackedSheetTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can count on a parsed
    // sheet_.
    void SetUp() override {
        engine::PlistResult plist = engine::readPlistFile(kSheetFolder + "test_sheet.plist");
        ASSERT_EQ(plist.error, engine::PlistError::None) << plist.message;
        ASSERT_TRUE(engine::parseSpriteSheet(plist.root.asValueMap(), "test_sheet.plist", sheet_));
    }
    SpriteSheetData sheet_;
};

TEST_F(PackedSheetTest, ReadsEveryFrameWithItsPlaceSizeAndTrim) {
    EXPECT_EQ(sheet_.textureFileName, "test_sheet.png");
    ASSERT_EQ(sheet_.frames.size(), 4u);

    const SheetFrame* box = frameNamed(sheet_, "box.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rectInPixels, Rect(23, 1, 40, 30));
    EXPECT_FALSE(box->rotated);
    EXPECT_EQ(box->offsetInPixels, Vec2(0, 0));
    EXPECT_EQ(box->originalSizeInPixels, engine::Size(40, 30));

    const SheetFrame* tall = frameNamed(sheet_, "tall.png");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->rectInPixels, Rect(1, 1, 20, 110));
    EXPECT_FALSE(tall->rotated);

    // 20x30 of opaque pixels at (5, 10) in a 64x64 image: trimmed, then turned by the packer.
    const SheetFrame* trimmed = frameNamed(sheet_, "trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_TRUE(trimmed->rotated);
    // The rectangle is stored as it lies in the texture: the 20x30 piece became 30x20 when turned.
    // The original size below stays that of the upright image.
    EXPECT_EQ(trimmed->rectInPixels, Rect(65, 1, 30, 20));
    EXPECT_EQ(trimmed->originalSizeInPixels, engine::Size(64, 64));
    // Trimmed centre (15, 25) against the original's (32, 32), y up.
    EXPECT_EQ(trimmed->offsetInPixels, Vec2(-17, 7));

    const SheetFrame* dot = frameNamed(sheet_, "dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->rectInPixels, Rect(1, 113, 8, 8));
}

TEST_F(PackedSheetTest, TheTextureHoldsEachFrameWhereItsRectSays) {
    SheetTexture texture(kSheetFolder + sheet_.textureFileName);
    ASSERT_TRUE(texture.loaded()) << IMG_GetError();
    // For box.png the middle is (23 + 40 / 2, 1 + 30 / 2), which is (43, 16).
    auto middle = [&](const char* name) {
        const Rect& r = frameNamed(sheet_, name)->rectInPixels;
        return texture.at(static_cast<int>(r.getMidX()), static_cast<int>(r.getMidY()));
    };
    EXPECT_EQ(middle("box.png"), kRed);
    EXPECT_EQ(middle("dot.png"), kMagenta);

    // Upright strip: blue top half, yellow bottom half (y grows downwards in the image).
    const Rect& tall = frameNamed(sheet_, "tall.png")->rectInPixels;
    // The strip covers rows 1 to 110, so this reads row 3, a little inside the edge.
    EXPECT_EQ(texture.at(static_cast<int>(tall.getMidX()), static_cast<int>(tall.getMinY()) + 2),
              kBlue);
    // getMaxY() is 1 + 110 = 111, the first row past the strip; two less is row 109, still inside.
    EXPECT_EQ(texture.at(static_cast<int>(tall.getMidX()), static_cast<int>(tall.getMaxY()) - 2),
              kYellow);

    // Green top over cyan bottom, turned clockwise: the top lies along the right edge.
    const Rect& turned = frameNamed(sheet_, "trimmed.png")->rectInPixels;
    const int y = static_cast<int>(turned.getMidY());
    // The rectangle runs from x = 65 up to 95, so green is read at x = 93 and cyan at x = 66, both
    // on the middle row 11. A turn the other way would swap the two colours.
    EXPECT_EQ(texture.at(static_cast<int>(turned.getMaxX()) - 2, y), kGreen);
    EXPECT_EQ(texture.at(static_cast<int>(turned.getMinX()) + 1, y), kCyan);
}

// Builds the smallest dictionary the parser takes for a sheet. The format is written last, so it
// replaces any "format" passed in extraMetadata.
ValueMap sheetOf(int format, ValueMap frames, ValueMap extraMetadata = {}) {
    ValueMap metadata = std::move(extraMetadata);
    metadata["format"] = Value(format);
    return ValueMap{{"frames", Value(std::move(frames))}, {"metadata", Value(std::move(metadata))}};
}

TEST(SpriteSheetDataTest, ReadsFormatThreeKeys) {
    // textureRect gives the size of the upright frame, 10x20. As textureRotated is true, the
    // parsed rectangle must have its sides swapped to 20x10, with the origin (2, 4) unchanged.
    ValueMap frame{
        {"textureRect", Value("{{2,4},{10,20}}")}, {"spriteOffset", Value("{1,-1}")},
        {"spriteSize", Value("{10,20}")},          {"spriteSourceSize", Value("{12,22}")},
        {"textureRotated", Value(true)},           {"aliases", Value(engine::ValueVector{})}};
    SpriteSheetData sheet;
    // Both texture names are present, and realTextureFileName must win.
    ASSERT_TRUE(engine::parseSpriteSheet(sheetOf(3, {{"a.png", Value(frame)}},
                                                 {{"realTextureFileName", Value("real.png")},
                                                  {"textureFileName", Value("other.png")}}),
                                         "three.plist", sheet));
    EXPECT_EQ(sheet.textureFileName, "real.png");
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_TRUE(sheet.frames[0].rotated);
    EXPECT_EQ(sheet.frames[0].rectInPixels, Rect(2, 4, 20, 10));
    EXPECT_EQ(sheet.frames[0].offsetInPixels, Vec2(1, -1));
    EXPECT_EQ(sheet.frames[0].originalSizeInPixels, engine::Size(12, 22));
}

TEST(SpriteSheetDataTest, FormatOneHasNoRotation) {
    // The "rotated" entry is set on purpose: format 1 must ignore it, and the rectangle must keep
    // its 8x6 shape.
    ValueMap frame{{"frame", Value("{{0,0},{8,6}}")},
                   {"offset", Value("{0,0}")},
                   {"sourceSize", Value("{8,6}")},
                   {"rotated", Value(true)}};
    SpriteSheetData sheet;
    ASSERT_TRUE(
        engine::parseSpriteSheet(sheetOf(1, {{"a.png", Value(frame)}}), "one.plist", sheet));
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_FALSE(sheet.frames[0].rotated);
    EXPECT_EQ(sheet.frames[0].rectInPixels, Rect(0, 0, 8, 6));
    EXPECT_EQ(sheet.textureFileName, "");
}

TEST(SpriteSheetDataTest, BadFramesAreLeftOutWithALogLineAndTheRestKept) {
    // Only the rectangle varies, so a frame built here can be refused for nothing else.
    auto frame = [](const char* rect) {
        return Value(ValueMap{
            {"frame", Value(rect)}, {"offset", Value("{0,0}")}, {"sourceSize", Value("{8,8}")}});
    };
    // Each bad entry breaks one rule: a size with one number, a negative width, a place past the
    // edge, a missing key, and a value that is no dictionary.
    ValueMap frames{{"good.png", frame("{{0,0},{8,8}}")},
                    {"short.png", frame("{{0,0},{8}}")},
                    {"negative.png", frame("{{0,0},{-8,8}}")},
                    {"outside.png", frame("{{60,60},{8,8}}")},
                    {"noOffset.png", Value(ValueMap{{"frame", Value("{{0,0},{8,8}}")},
                                                    {"sourceSize", Value("{8,8}")}})},
                    {"text.png", Value("not a frame")}};
    engine::LogCapture capture(true);
    SpriteSheetData sheet;
    // The size in the metadata is what exposes outside.png: 60 + 8 = 68 goes past 64.
    ASSERT_TRUE(engine::parseSpriteSheet(sheetOf(2, frames, {{"size", Value("{64,64}")}}),
                                         "bad.plist", sheet));
    // A bad frame costs only itself; the call still returns true and the good one stays.
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].name, "good.png");
    EXPECT_TRUE(
        capture.contains("bad.plist: frame short.png has a missing or malformed \"frame\""));
    EXPECT_TRUE(capture.contains("frame negative.png has a missing or malformed \"frame\""));
    EXPECT_TRUE(capture.contains("frame outside.png lies outside the 64x64 texture"));
    EXPECT_TRUE(capture.contains("frame noOffset.png has a missing or malformed \"offset\""));
    EXPECT_TRUE(capture.contains("frame text.png is not a dictionary"));
}

// A float ends near 3.4e38, so the sum 6e38 would turn into infinity. The metadata holds no size
// to measure the frame against, so the number itself has to be refused, which is why the log calls
// "frame" malformed instead of placing it outside the texture.
TEST(SpriteSheetDataTest, AFrameBeyondAnyTextureIsLeftOutEvenWhenNoSizeIsGiven) {
    // Each number fits a float; the far edge 3e38 + 3e38 would not.
    ValueMap frames{{"huge.png", Value(ValueMap{{"frame", Value("{{3e38,0},{3e38,8}}")},
                                                {"offset", Value("{0,0}")},
                                                {"sourceSize", Value("{8,8}")}})}};
    engine::LogCapture capture(true);
    SpriteSheetData sheet;
    ASSERT_TRUE(engine::parseSpriteSheet(sheetOf(2, frames), "huge.plist", sheet));
    EXPECT_TRUE(sheet.frames.empty());
    EXPECT_TRUE(capture.contains("frame huge.png has a missing or malformed \"frame\""));
}

TEST(SpriteSheetDataTest, RefusesWhatIsNotASheet) {
    engine::LogCapture capture(true);
    SpriteSheetData sheet;
    EXPECT_FALSE(engine::parseSpriteSheet(ValueMap{{"stages", Value(1)}}, "stages.plist", sheet));
    EXPECT_TRUE(capture.contains("stages.plist has no \"frames\" dictionary"));
    // Formats 0 and 4 lie just beyond either end of the accepted range 1 to 3.
    EXPECT_FALSE(engine::parseSpriteSheet(sheetOf(0, {}), "zero.plist", sheet));
    EXPECT_FALSE(engine::parseSpriteSheet(sheetOf(4, {}), "four.plist", sheet));
    EXPECT_TRUE(capture.contains("four.plist has format 4; only formats 1, 2 and 3 are read"));
    // The number 2 would be accepted, but here the format is the text "2", which must not be
    // converted.
    ValueMap textFormat{{"frames", Value(ValueMap{})},
                        {"metadata", Value(ValueMap{{"format", Value("2")}})}};
    EXPECT_FALSE(engine::parseSpriteSheet(textFormat, "text.plist", sheet));
    EXPECT_TRUE(sheet.frames.empty());
}

// One text and what its parser should make of it. Rows with valid set to false leave expected
// empty, as the test doesn't read it then.
struct BraceCase {
    const char* text;
    bool isPoint;  // else a rectangle
    bool valid;
    Rect expected;  // a point is its origin
};

// GoogleTest finds this by its argument type and names a case by its text; without it the struct
// would be printed as raw bytes.
void PrintTo(const BraceCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class BraceNotationTest : public ::testing::TestWithParam<BraceCase> {};

TEST_P(BraceNotationTest, ParsesOnlyWellFormedText) {
    const BraceCase& c = GetParam();
    if (c.isPoint) {
        // No case expects -99, so a parser that returned true without writing its result would be
        // caught.
        Vec2 point(-99, -99);
        EXPECT_EQ(engine::parsePointString(c.text, point), c.valid);
        if (c.valid) {
            EXPECT_EQ(point, c.expected.origin);
        }
    } else {
        Rect rect(-99, -99, -99, -99);
        EXPECT_EQ(engine::parseRectString(c.text, rect), c.valid);
        if (c.valid) {
            EXPECT_EQ(rect, c.expected);
        }
    }
}

// Spaces are allowed around numbers, braces and commas, while a missing brace or comma, trailing
// text and nan are refused. 16777216 is 2 to the 24th, up to which a float holds whole numbers
// exactly: it passes with either sign, and 20000000 does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, BraceNotationTest,
    ::testing::Values(
        BraceCase{"{1,2}", true, true, Rect(1, 2, 0, 0)},
        BraceCase{" { 1.5 , -2 } ", true, true, Rect(1.5f, -2, 0, 0)},
        BraceCase{"", true, false, {}}, BraceCase{"{1,2", true, false, {}},
        BraceCase{"{1,2}x", true, false, {}}, BraceCase{"{a,b}", true, false, {}},
        BraceCase{"{nan,1}", true, false, {}}, BraceCase{"{1e40,1}", true, false, {}},
        BraceCase{"{-16777216,16777216}", true, true, Rect(-16777216, 16777216, 0, 0)},
        BraceCase{"{20000000,1}", true, false, {}}, BraceCase{"{1,-3e38}", true, false, {}},
        BraceCase{"{{0,1},{3,4}}", false, true, Rect(0, 1, 3, 4)},
        BraceCase{"{ {0, 1} , {3, 4} }", false, true, Rect(0, 1, 3, 4)},
        BraceCase{"{{0,1},{3,4}", false, false, {}}, BraceCase{"{0,1,3,4}", false, false, {}},
        BraceCase{"{{0,1}{3,4}}", false, false, {}}));

}  // namespace
