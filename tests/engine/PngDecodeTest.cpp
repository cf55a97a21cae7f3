// Image files decode straight into a texture's pixels with libpng; what they decode to is what
// SDL_image made of them before, byte for byte, save 16-bit samples and gammas far from sRGB's,
// which no sheet has.
#include <SDL.h>
#include <SDL_image.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "ports/sdl/engine/SdlImage.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// Walks the folder and its subfolders and appends the path of each file ending in ".png", in
// whatever order the system lists them. A folder that cannot be opened adds nothing, so callers
// have to check that something was found.
void findPngs(const std::string& folder, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Without this the walk would enter the same folder, or its parent, again and again.
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR)
            findPngs(path, out);
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            out.push_back(path);
    }
    ::closedir(dir);
}

// What a file decodes to through SDL_image, the way the desktop decoded it before.
RefPtr<Texture> decodedBySdlImage(const std::string& path) {
    // Goes through SDL_image and not through Texture::createFromFile, which is the side under
    // test, so the two results are reached separately.
    return textureFromSurface(IMG_Load(path.c_str()));
}

// How far the new decoder may stray from SDL_image's bytes.
enum class Agreement {
    // The default: a single differing byte fails.
    kExact,
    // 16-bit samples are rounded to 8 bits where SDL_image cut the low byte off.
    kRoundedNotCut,
    // A gamma far from sRGB's is corrected to sRGB; SDL_image ignored it. Alpha is kept.
    kGammaCorrected,
};

::testing::AssertionResult agree(const RefPtr<Texture>& before, const RefPtr<Texture>& now,
                                 Agreement agreement = Agreement::kExact) {
    // Comes first because the sizes and pixels of both textures are read below.
    if (!before || !now) return ::testing::AssertionFailure() << "an image did not decode";
    // The loop indexes both pixel buffers with a length taken from `before`, so the sizes must
    // match before it runs.
    if (before->getPixelsWide() != now->getPixelsWide() ||
        before->getPixelsHigh() != now->getPixelsHigh())
        return ::testing::AssertionFailure()
               << now->getPixelsWide() << "x" << now->getPixelsHigh() << ", was "
               << before->getPixelsWide() << "x" << before->getPixelsHigh();
    // Four bytes a pixel, with alpha as the last of each four.
    const size_t bytes = static_cast<size_t>(before->getPixelsWide()) *
                         static_cast<size_t>(before->getPixelsHigh()) * 4;
    size_t differing = 0;
    for (size_t i = 0; i < bytes; ++i) {
        const int was = before->getPixels()[i], is = now->getPixels()[i];
        const bool alpha = i % 4 == 3;
        bool fine = was == is;
        // Rounding can land on either side of the cut value: 0x12ff is cut to 0x12 but rounds to
        // 0x13, while 0xff00 is cut to 0xff but rounds to 0xfe.
        if (agreement == Agreement::kRoundedNotCut) fine = is >= was - 1 && is <= was + 1;
        // Correcting a linear gamma to sRGB can only brighten a colour or leave it, hence the
        // one-sided test; alpha is not a colour and must stay equal.
        if (agreement == Agreement::kGammaCorrected) fine = alpha ? is == was : is >= was;
        if (!fine)
            return ::testing::AssertionFailure()
                   << "byte " << i << " (pixel " << i / 4 << ", channel " << i % 4 << ") is " << is
                   << ", was " << was;
        differing += was != is;
    }
    // A tolerant mode also has to see a difference. If no byte changed, the conversion it allows
    // for did not happen, and the case would pass without testing it.
    if (agreement != Agreement::kExact && differing == 0)
        return ::testing::AssertionFailure() << "no byte changed";
    return ::testing::AssertionSuccess();
}

TEST(PngDecodeTest, EveryAssetImageDecodesAsSdlImageDecodedIt) {
    std::vector<std::string> pngs;
    findPngs(std::string(TWINESTEP_SOURCE_DIR) + "/assets", pngs);
    // Keeps the test from passing on an empty list, as when the asset folder is not found.
    ASSERT_GE(pngs.size(), 8u);
    for (const std::string& path : pngs)
        EXPECT_TRUE(agree(decodedBySdlImage(path), Texture::createFromFile(path))) << path;
}

// A PNG of another kind than the sheets: its colour type and depth, a palette with its
// transparency, a gamma, interlacing.
struct PngKind {
    const char* what;
    int colorType;
    int bitDepth;
    // Zero means no palette. Otherwise it also bounds the samples written, since these are indices
    // into the palette.
    int paletteSize = 0;
    // Alpha of the first entries only; PNG treats the rest as opaque. With {255, 255, 0} entry 2
    // is transparent and entries 3 to 59 are opaque.
    std::vector<uint8_t> paletteAlpha = {};
    double gamma = 0;  // none
    bool interlaced = false;
    Agreement agreement = Agreement::kExact;
};

// Samples stored for each pixel in the file, not in the decoded texture: a palette image stores
// one index, however many channels its colours have. RGBA falls to the default.
int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

// Writes a 37 x 23 image of that kind whose samples run through every value the depth allows.
bool writePngOfKind(const std::string& path, const PngKind& kind) {
    // Neither side is a multiple of 8, so rows of small samples end inside a byte and the
    // interlacing passes come out uneven.
    const int width = 37, height = 23;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // `info` is null if either struct could not be made, and the short circuit then keeps
    // png_jmpbuf away from a null `png`.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Set before the palette and transparency, whose setters depend on the colour type and depth
    // given here.
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind.paletteSize > 0) {
        std::vector<png_color> palette(static_cast<size_t>(kind.paletteSize));
        // The casts wrap modulo 256: entry 40 is (24, 135, 8). As 7 is odd, no two entries share a
        // red value, so a wrong index shows up as a wrong colour.
        for (int i = 0; i < kind.paletteSize; ++i)
            palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 7),
                                               static_cast<png_byte>(255 - i * 3),
                                               static_cast<png_byte>(i * 13)};
        png_set_PLTE(png, info, palette.data(), kind.paletteSize);
    }
    if (!kind.paletteAlpha.empty())
        png_set_tRNS(png, info, kind.paletteAlpha.data(),
                     static_cast<int>(kind.paletteAlpha.size()), nullptr);
    if (kind.gamma > 0) png_set_gAMA(png, info, kind.gamma);
    // Writes out the chunks set so far, so the palette, transparency and gamma must all be in
    // place by now.
    png_write_info(png, info);
    const int samples = width * channelsOf(kind.colorType);
    // A palette of 60 gives 59, which keeps each index inside the palette although 8 bits could
    // hold 255; without a palette, 2 bits give 3 and 16 bits give 65535.
    const int maxValue = kind.paletteSize > 0 ? kind.paletteSize - 1 : (1 << kind.bitDepth) - 1;
    std::vector<std::vector<uint16_t>> values(height, std::vector<uint16_t>(samples));
    for (int y = 0; y < height; ++y)
        for (int s = 0; s < samples; ++s)
            values[y][s] = static_cast<uint16_t>((s * 4099 + y * 257 * 31 + y) % (maxValue + 1));
    // Packed the way PNG stores the depth: several samples a byte, or two bytes a sample.
    const size_t rowBytes = (static_cast<size_t>(samples) * kind.bitDepth + 7) / 8;
    // Zeroed because samples smaller than a byte are OR-ed in. Grey of 2 bits needs 37 * 2 = 74
    // bits, rounded up to 10 bytes a row.
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < height; ++y)
        for (int s = 0; s < samples; ++s) {
            const unsigned v = values[y][s];
            if (kind.bitDepth == 16) {
                // PNG stores the high byte first, so 0x1234 becomes 0x12, 0x34 on any machine.
                rows[y][s * 2] = static_cast<png_byte>(v >> 8);
                rows[y][s * 2 + 1] = static_cast<png_byte>(v & 0xff);
            } else {
                // The leftmost sample takes the highest bits. At 2 bits, sample 5 starts at bit
                // 10: byte 1, shifted left by 8 - 2 - 2 = 4. At 8 bits the shift is 0.
                const int bit = s * kind.bitDepth;
                rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - kind.bitDepth - bit % 8));
            }
        }
    // libpng wants all rows at once, since an interlaced image is written in several passes over
    // them. The pointers hold only while `rows` is left alone.
    std::vector<png_bytep> rowPointers;
    for (auto& row : rows) rowPointers.push_back(row.data());
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result decides whether the file
    // counts as written.
    return std::fclose(file) == 0;
}

// Writes one small PNG for each kind, decodes it both ways and compares under the agreement the
// row names. Rows that name none must match exactly, among them the one with gamma 1 / 2.2.
TEST(PngDecodeTest, OtherKindsOfPngDecodeAsSdlImageDecodedThemSaveDepthAndGamma) {
    const PngKind kinds[] = {
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, 200},
        {"palette of 4 bits", PNG_COLOR_TYPE_PALETTE, 4, 16},
        {"palette, one entry transparent", PNG_COLOR_TYPE_PALETTE, 8, 60, {255, 255, 0}},
        {"palette, entries translucent", PNG_COLOR_TYPE_PALETTE, 8, 60, {0, 128, 255, 7}},
        {"RGBA of 16 bits", PNG_COLOR_TYPE_RGBA, 16, 0, {}, 0, false, Agreement::kRoundedNotCut},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16, 0, {}, 0, false, Agreement::kRoundedNotCut},
        {"grey of 16 bits", PNG_COLOR_TYPE_GRAY, 16, 0, {}, 0, false, Agreement::kRoundedNotCut},
        {"RGBA with the sRGB gamma", PNG_COLOR_TYPE_RGBA, 8, 0, {}, 1 / 2.2},
        {"RGBA with a linear gamma",
         PNG_COLOR_TYPE_RGBA,
         8,
         0,
         {},
         1.0,
         false,
         Agreement::kGammaCorrected},
        {"RGBA, interlaced", PNG_COLOR_TYPE_RGBA, 8, 0, {}, 0, true},
        {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, 60, {0, 128}, 0, true},
    };
    testsupport::ScratchDir dir;
    for (const PngKind& kind : kinds) {
        const std::string path = dir.file(std::string(kind.what) + ".png");
        ASSERT_TRUE(writePngOfKind(path, kind)) << kind.what;
        EXPECT_TRUE(agree(decodedBySdlImage(path), Texture::createFromFile(path), kind.agreement))
            << kind.what;
    }
}

// Damage the header and chunk checks cannot see: libpng finds it while decoding.
TEST(PngDecodeTest, ADamagedImageIsRefusedWithLibpngsReasonLoggedOnTheMainThreadOnly) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("damaged.png");
    ASSERT_TRUE(writePngOfKind(path, {"RGBA", PNG_COLOR_TYPE_RGBA, 8}));
    std::stringstream read;
    read << std::ifstream(path, std::ios::binary).rdbuf();
    std::string bytes = read.str();
    const size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // Skips the 4 letters of the chunk type and lands 16 bytes into the compressed data. The
    // file's size and the chunk lengths stay as they were, so only decoding can notice the change.
    bytes[data + 20] = static_cast<char>(bytes[data + 20] ^ 0x5a);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    FileUtils& files = FileUtils::getInstance();
    const std::string savedRoot = files.getAssetRoot();
    // The cache refuses a full path outside the asset folder, so the scratch folder becomes that
    // folder for the length of this test.
    files.setAssetRoot(dir.path());
    TextureCache& cache = TextureCache::getInstance();
    cache.removeAll();
    {
        LogCapture capture(true);
        // Decoding ahead meets the damage first but must stay silent; addImage then reports it,
        // once.
        cache.decodeAhead({path});
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_FALSE(cache.addImage(path));
        const std::string prefix = "Texture: cannot load image \"" + path + "\": ";
        // An ASSERT, because the checks after it read the first line.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].rfind(prefix, 0), 0u) << capture.lines()[0];
        // Only the presence of a reason is checked, as its wording belongs to libpng.
        EXPECT_GT(capture.lines()[0].size(), prefix.size()) << "no reason given";
    }
    // The cache and the asset root are shared by the whole process, so both are put back for the
    // tests that follow.
    cache.removeAll();
    files.setAssetRoot(savedRoot);
}

}  // namespace
