// Images are hostile input: their size is read from the PNG header and bounded before any pixel
// is decoded, only PNGs are decoded, and a texture named by a data file stays inside the assets.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PngHeader.h"
#include "engine/Texture.h"
#include "support/ScratchAssetRoot.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// A real PNG of that size in `path`.
bool writePng(const std::string& path, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, 0xff336699u);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

void appendBigEndian(std::string& bytes, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((n >> shift) & 0xff);
}

// The first 24 bytes of a PNG of the given size.
std::string pngHeaderBytes(uint32_t width, uint32_t height, const char* chunk = "IHDR",
                           uint32_t length = 13) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian(bytes, length);
    bytes += chunk;
    appendBigEndian(bytes, width);
    appendBigEndian(bytes, height);
    return bytes;
}

PngHeader headerOf(const std::string& bytes) {
    return readPngHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(PngHeaderTest, ReadsTheSizeOnlyFromAWellFormedHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        uint32_t width, height;
    };
    const std::string good = pngHeaderBytes(1024, 2016);
    std::string badSignature = good;
    badSignature[1] = 'Q';
    const Case cases[] = {
        {"a sheet's header", good, true, 1024, 2016},
        {"the largest side a PNG allows", pngHeaderBytes(0x7fffffffu, 1), true, 0x7fffffffu, 1},
        {"no bytes", "", false, 0, 0},
        {"the signature alone", good.substr(0, 8), false, 0, 0},
        {"a header cut short", good.substr(0, 23), false, 0, 0},
        {"another signature", badSignature, false, 0, 0},
        {"another first chunk", pngHeaderBytes(1, 1, "IDAT"), false, 0, 0},
        {"a header chunk of another length", pngHeaderBytes(1, 1, "IHDR", 14), false, 0, 0},
        {"zero width", pngHeaderBytes(0, 5), false, 0, 0},
        {"zero height", pngHeaderBytes(5, 0), false, 0, 0},
        {"a width past 2^31 - 1", pngHeaderBytes(0x80000000u, 1), false, 0, 0},
        {"a height past 2^31 - 1", pngHeaderBytes(1, 0x80000000u), false, 0, 0},
    };
    for (const Case& c : cases) {
        const PngHeader header = headerOf(c.bytes);
        EXPECT_EQ(header.ok, c.ok) << c.what;
        EXPECT_EQ(header.ok, *header.error == '\0') << c.what;
        if (c.ok) {
            EXPECT_EQ(header.width, c.width) << c.what;
            EXPECT_EQ(header.height, c.height) << c.what;
        }
    }
}

class ImageLimitTest : public ::testing::Test {
  protected:
    void SetUp() override { assets_.point({"images"}); }
    void TearDown() override {
        TextureCache::getInstance().removeAll();
        assets_.restore();
    }
    testsupport::ScratchAssetRoot assets_;
};

// Real images at and just past each limit; those past it would decode fine if they were let in.
TEST_F(ImageLimitTest, RefusesImagesPastTheSideOrPixelLimitBeforeDecoding) {
    struct Case {
        int width, height;
        bool loads;
    };
    const int side = static_cast<int>(Texture::kMaxSide);
    const Case cases[] = {
        {side, 1, true},    {1, side, true},     {side + 1, 1, false}, {1, side + 1, false},
        {side, 2048, true}, {side, 2049, false}, {4096, 4096, true},   {4097, 4096, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        ASSERT_TRUE(writePng(assets_.file(name), c.width, c.height)) << IMG_GetError();
        LogCapture capture(true);
        RefPtr<Texture> texture = Texture::createFromFile(assets_.file(name));
        EXPECT_EQ(texture != nullptr, c.loads) << name;
        if (texture) {
            EXPECT_EQ(texture->getPixelsWide(), c.width) << name;
            EXPECT_EQ(texture->getPixelsHigh(), c.height) << name;
        } else {
            EXPECT_TRUE(capture.contains("larger than 8192x8192 or 16777216 pixels; refused"))
                << name;
        }
    }
}

// A megabyte of file that declares 16000 x 16000 pixels (a gigabyte of RGBA) is refused without
// the decoder ever seeing it.
TEST_F(ImageLimitTest, RefusesAHugeDeclaredSizeWhateverFollowsTheHeader) {
    std::string bytes = pngHeaderBytes(16000, 16000);
    bytes.resize(1 << 20, '\0');
    assets_.write("images/huge.png", bytes);
    LogCapture capture(true);
    EXPECT_EQ(TextureCache::getInstance().addImage("huge.png"), nullptr);
    EXPECT_TRUE(capture.contains("is 16000x16000 pixels"));
}

// The decoder loops for ever on a file cut inside a chunk (found by fuzzing: a tRNS chunk that
// runs past the end), so every chunk must lie inside the file up to IEND before it decodes.
TEST_F(ImageLimitTest, RefusesAPngWhoseChunksDoNotFitTheFile) {
    ASSERT_TRUE(writePng(assets_.file("whole.png"), 8, 8)) << IMG_GetError();
    std::string whole;
    ASSERT_TRUE(FileUtils::readFileAtPath(assets_.file("whole.png"), whole));
    ASSERT_GT(whole.size(), 12u + 33u);
    std::string fuzzed;
    ASSERT_TRUE(FileUtils::readFileAtPath(
        std::string(TWINESTEP_SOURCE_DIR) + "/tests/fuzz/corpus/png_header/cut_chunk_past_end.png",
        fuzzed));
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // null when it loads
    };
    const Case cases[] = {
        {"whole", whole, nullptr},
        {"cut inside its data", whole.substr(0, whole.size() - 20),
         "a chunk runs past the end of the file"},
        {"without its IEND chunk", whole.substr(0, whole.size() - 12),
         "it ends before its IEND chunk"},
        {"a tRNS chunk past the end", fuzzed, "a chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        assets_.write("cut.png", c.bytes);
        LogCapture capture(true);
        RefPtr<Texture> texture = Texture::createFromFile(assets_.file("cut.png"));
        EXPECT_EQ(texture == nullptr, c.error != nullptr) << c.name;
        if (c.error) {
            EXPECT_TRUE(capture.contains(c.error)) << c.name;
        }
    }
}

TEST_F(ImageLimitTest, DecodesOnlyPngs) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, assets_.file("picture.png").c_str()), 0);
    SDL_FreeSurface(surface);
    LogCapture capture(true);
    EXPECT_EQ(Texture::createFromFile(assets_.file("picture.png")), nullptr);
    EXPECT_TRUE(capture.contains("it is not a PNG image"));
}

TEST_F(ImageLimitTest, AFullPathFromADataFileMustLieInsideTheAssets) {
    testsupport::ScratchDir outside;
    ASSERT_TRUE(writePng(outside.file("elsewhere.png"), 2, 2));
    ASSERT_TRUE(writePng(assets_.file("inside.png"), 2, 2));
    ASSERT_EQ(::symlink(outside.file("elsewhere.png").c_str(), assets_.file("link.png").c_str()),
              0);
    LogCapture capture(true);
    EXPECT_NE(TextureCache::getInstance().addImage(assets_.file("inside.png")), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage(outside.file("elsewhere.png")), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage(assets_.file("link.png")), nullptr);
    EXPECT_EQ(capture.count("is not inside the asset folder; refused"), 2);
}

// The asset folder given relative to the working folder: lookups answer full paths, so the
// texture cache finds what the lookup found instead of looking it up a second time.
TEST_F(ImageLimitTest, ARelativeAssetFolderServesItsImages) {
    assets_.write("images/.keep", "");
    ASSERT_TRUE(writePng(assets_.file("images/sheet.png"), 2, 2));
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    const std::string parent = FileUtils::directoryOf(assets_.path());
    const std::string folder = assets_.path().substr(parent.size() + 1);
    ASSERT_EQ(::chdir(parent.c_str()), 0);
    FileUtils::getInstance().setAssetRoot(folder);
    ASSERT_EQ(::chdir("/"), 0);  // later lookups do not depend on the working folder
    RefPtr<Texture> texture = TextureCache::getInstance().addImage("sheet.png");
    ASSERT_EQ(::chdir(before), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(FileUtils::getInstance().getAssetRoot()[0], '/');
}

}  // namespace
