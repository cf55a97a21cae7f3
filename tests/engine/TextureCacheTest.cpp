// The texture cache keeps the decoded pixels of an image it forgets, so loading it again does
// not decode the file again, unless the file has changed since.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "support/ScratchDir.h"

namespace {

using engine::RefPtr;
using engine::Texture;
using engine::TextureCache;

// A `width` x 2 PNG of one colour at `path`, its modification time `modified` seconds after the
// epoch (so a rewrite within one tick of the clock is still seen as a change).
void writePng(const std::string& path, int width, uint8_t red, long modified) {
    // RGBA32 takes four bytes a pixel, so an 8 pixel wide image holds 8 * 2 * 4 = 64 bytes. The
    // function must return void, because the ASSERT macros leave it with a plain return.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, red, 20, 30, 255));
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    // The pair is access time, then modification time. It has to be set after the file is saved,
    // since writing stamps the file with the current time.
    const struct timeval times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// The first byte is the red of the first pixel, which is enough because writePng fills the image
// with one colour.
uint8_t firstRed(const Texture& texture) {
    return texture.getPixels()[0];
}

class TextureCacheTest : public ::testing::Test {
  protected:
    // Images are only read from inside the asset folder.
    void SetUp() override {
        // The cache is shared by the whole process, so images left by earlier tests would upset
        // the byte counts and lookups here.
        cache.removeAll();
        savedRoot = engine::FileUtils::getInstance().getAssetRoot();
        engine::FileUtils::getInstance().setAssetRoot(dir.path());
    }
    void TearDown() override {
        cache.removeAll();
        engine::FileUtils::getInstance().setAssetRoot(savedRoot);
    }
    TextureCache& cache = TextureCache::getInstance();
    testsupport::ScratchDir dir;
    std::string savedRoot;
};

TEST_F(TextureCacheTest, AnImageForgottenAndLoadedAgainIsNotDecodedAgain) {
    const std::string path = dir.file("sheet.png");
    writePng(path, 8, 200, 1000);
    // Decodes are compared with a reading taken beforehand, as other tests may have added to the
    // shared counter.
    const long before = cache.getDecodeCount();
    RefPtr<Texture> first = cache.addImage(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.getDecodeCount(), before + 1);
    // A sprite of the old screen may still draw from the old texture.
    cache.removeTextureForKey(path);
    // The texture is forgotten by name, but its 64 bytes of pixels stay with the cache.
    EXPECT_EQ(cache.getKeptPixelBytes(), 8u * 2u * 4u);
    // One call builds a texture from the kept pixels and the other must find that same texture.
    EXPECT_EQ(cache.addImage(path).get(), cache.addImage(path).get());
    RefPtr<Texture> again = cache.addImage(path);
    EXPECT_EQ(cache.getDecodeCount(), before + 1);
    // The kept pixels were handed over to the new texture, so they no longer count as kept.
    EXPECT_EQ(cache.getKeptPixelBytes(), 0u);
    // The old texture is still held by first, so the cache must make a new one and not revive it.
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->getPath(), path);
    EXPECT_EQ(again->getPixelsWide(), 8);
    EXPECT_EQ(again->getPixelsHigh(), 2);
    EXPECT_EQ(firstRed(*again), 200);
    EXPECT_EQ(std::memcmp(again->getPixels(), first->getPixels(), 8 * 2 * 4), 0);
    // The old texture going does not take the new one's pixels with it.
    first = nullptr;
    EXPECT_EQ(firstRed(*again), 200);
}

TEST_F(TextureCacheTest, AChangedOrVanishedFileIsDecodedAfresh) {
    struct Case {
        const char* name;
        int width;
        long modified;
        bool remove;
    };
    // The file starts 8 wide with time 1000. In the second row the time stays the same, so a check
    // of the time alone would miss the rewrite.
    const Case cases[] = {
        {"same size, newer time", 8, 2000, false},
        {"same time, other size", 4, 1000, false},
        {"file gone", 8, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the texture from the case before must go or addImage would
        // return it.
        cache.removeAll();
        const std::string path = dir.file("changing.png");
        writePng(path, 8, 200, 1000);
        ASSERT_TRUE(cache.addImage(path));
        cache.removeTextureForKey(path);
        const long decodes = cache.getDecodeCount();
        if (c.remove) {
            ASSERT_EQ(std::remove(path.c_str()), 0);
            // Kept pixels must not stand in for a file that is gone: the load fails and they are
            // released.
            EXPECT_FALSE(cache.addImage(path));
            EXPECT_EQ(cache.getKeptPixelBytes(), 0u);
            continue;
        }
        writePng(path, c.width, 90, c.modified);
        RefPtr<Texture> fresh = cache.addImage(path);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(cache.getDecodeCount(), decodes + 1);
        // The first image had red 200, so 90 can only come from the rewritten file.
        EXPECT_EQ(firstRed(*fresh), 90);
        EXPECT_EQ(fresh->getPixelsWide(), c.width);
    }
}

TEST_F(TextureCacheTest, RemoveAllLetsTheKeptPixelsGo) {
    const std::string path = dir.file("sheet.png");
    writePng(path, 8, 200, 1000);
    ASSERT_TRUE(cache.addImage(path));
    cache.removeTextureForKey(path);
    // Without this check the zero below would also pass if nothing had ever been kept.
    ASSERT_GT(cache.getKeptPixelBytes(), 0u);
    cache.removeAll();
    EXPECT_EQ(cache.getKeptPixelBytes(), 0u);
    const long decodes = cache.getDecodeCount();
    ASSERT_TRUE(cache.addImage(path));
    EXPECT_EQ(cache.getDecodeCount(), decodes + 1);
}

TEST_F(TextureCacheTest, ImagesDecodedAheadAreTakenByAddImageWithTheirPixels) {
    const std::string red = dir.file("red.png"), blue = dir.file("blue.png");
    // The two images differ in both width and red, so pixels handed to the wrong path would show.
    writePng(red, 8, 200, 1000);
    writePng(blue, 4, 10, 1000);
    const long before = cache.getDecodeCount();
    cache.decodeAhead({red, blue});
    EXPECT_EQ(cache.getDecodeCount(), before + 2);
    RefPtr<Texture> first = cache.addImage(red);
    RefPtr<Texture> second = cache.addImage(blue);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Still two: both addImage calls took the pixels decoded ahead instead of reading the files
    // again.
    EXPECT_EQ(cache.getDecodeCount(), before + 2);
    EXPECT_EQ(firstRed(*first), 200);
    EXPECT_EQ(first->getPixelsWide(), 8);
    EXPECT_EQ(firstRed(*second), 10);
    EXPECT_EQ(second->getPixelsWide(), 4);
    EXPECT_EQ(first->getPath(), red);
    EXPECT_EQ(cache.addImage(red).get(), first.get());
}

TEST_F(TextureCacheTest, AheadOfAddImageAFileChangedSinceOrBrokenIsLeftToIt) {
    const std::string changed = dir.file("changed.png"), broken = dir.file("broken.png");
    writePng(changed, 8, 200, 1000);
    std::FILE* file = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
    // decodeAhead returns normally despite the broken and the missing file; their failure shows
    // only later, as a null from addImage.
    cache.decodeAhead({changed, broken, dir.file("missing.png")});
    // The rewrite comes after the decoding ahead, which makes those pixels stale. The count is
    // read after that too, so the one extra decode below belongs to addImage.
    writePng(changed, 8, 90, 2000);
    const long decodes = cache.getDecodeCount();
    RefPtr<Texture> fresh = cache.addImage(changed);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(firstRed(*fresh), 90);
    EXPECT_EQ(cache.getDecodeCount(), decodes + 1);
    EXPECT_FALSE(cache.addImage(broken));
    EXPECT_FALSE(cache.addImage(dir.file("missing.png")));
}

TEST_F(TextureCacheTest, AnImageOutsideTheAssetFolderIsNotDecodedAhead) {
    testsupport::ScratchDir outside;
    const std::string path = outside.file("elsewhere.png");
    // The PNG itself is valid, so only its place outside the asset root can explain why it is
    // refused.
    writePng(path, 8, 200, 1000);
    const long decodes = cache.getDecodeCount();
    cache.decodeAhead({path});
    EXPECT_EQ(cache.getDecodeCount(), decodes);
    EXPECT_FALSE(cache.addImage(path));
}

}  // namespace
