// Triangles too large for SDL's software rasterizer (a picture across a 3000 x 3000 screen, a
// quad reaching far past a small one) are drawn right by the real backend: the right texels in
// the right places, and every pixel covered exactly once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "RunDesktop.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "support/ScratchDir.h"

using engine::Color4B;
using engine::Vertex;

namespace {

constexpr int kTexWidth = 1024, kTexHeight = 512;

// Each texel says where it is: red and green the low bytes of x and y, blue their high bits.
engine::RefPtr<engine::Texture> coordinateTexture() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kTexWidth) * kTexHeight * 4);
    for (int y = 0; y < kTexHeight; ++y)
        for (int x = 0; x < kTexWidth; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kTexWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x & 255);
            p[1] = static_cast<uint8_t>(y & 255);
            p[2] = static_cast<uint8_t>((x >> 8) << 4 | (y >> 8));
            p[3] = 255;
        }
    return engine::Texture::createFromPixels(kTexWidth, kTexHeight, std::move(rgba));
}

struct Screen {
    std::unique_ptr<desktop::DesktopDisplay> display;
    std::unique_ptr<desktop::SdlRenderBackend> backend;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    bool open(int w, int h) {
        std::string error;
        display = desktop::DesktopDisplay::openOffscreen(w, h, error);
        if (!display) return false;
        backend = std::make_unique<desktop::SdlRenderBackend>(display->getRenderer());
        width = w;
        height = h;
        return true;
    }
    void drawQuad(engine::Texture* texture, float left, float top, float right, float bottom,
                  float u0, float v0, float u1, float v1, Color4B colour) {
        const Vertex quad[4] = {{left, bottom, colour, u0, v1},
                                {right, bottom, colour, u1, v1},
                                {right, top, colour, u1, v0},
                                {left, top, colour, u0, v0}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        backend->drawTriangles(texture, quad, 4, indices, 6);
    }
    void read() {
        SDL_RenderFlush(display->getRenderer());
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        SDL_RenderReadPixels(display->getRenderer(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                             width * 4);
    }
    const uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

struct Picture {
    const char* name;
    int screenWidth, screenHeight;
    float left, top, right, bottom;  // where the quad goes, pixels
    float u0, v0, u1, v1;            // what part of the texture
};

void PrintTo(const Picture& p, std::ostream* out) {
    *out << p.name;
}

class LargeTriangleTest : public ::testing::TestWithParam<Picture> {};

TEST_P(LargeTriangleTest, EachPixelShowsTheTexelUnderIt) {
    const Picture& p = GetParam();
    Screen screen;
    ASSERT_TRUE(screen.open(p.screenWidth, p.screenHeight));
    engine::RefPtr<engine::Texture> texture = coordinateTexture();
    ASSERT_TRUE(texture);
    screen.backend->beginFrame(Color4B(0, 0, 0, 255));
    screen.drawQuad(texture.get(), p.left, p.top, p.right, p.bottom, p.u0, p.v0, p.u1, p.v1,
                    Color4B(255, 255, 255, 255));
    screen.backend->endFrame();
    screen.read();

    const float texelsPerPixelX = (p.u1 - p.u0) * kTexWidth / (p.right - p.left);
    const float texelsPerPixelY = (p.v1 - p.v0) * kTexHeight / (p.bottom - p.top);
    int checked = 0, wrong = 0;
    for (int y = 7; y < screen.height; y += 29)
        for (int x = 5; x < screen.width; x += 23) {
            const float tx = p.u0 * kTexWidth + (x + 0.5f - p.left) * texelsPerPixelX;
            const float ty = p.v0 * kTexHeight + (y + 0.5f - p.top) * texelsPerPixelY;
            // Near the quad's edges a pixel may go either way.
            if (tx < p.u0 * kTexWidth + 2 || tx > p.u1 * kTexWidth - 2 ||
                ty < p.v0 * kTexHeight + 2 || ty > p.v1 * kTexHeight - 2)
                continue;
            const uint8_t* c = screen.at(x, y);
            const int gotX = c[0] | (c[2] >> 4) << 8, gotY = c[1] | (c[2] & 15) << 8;
            ++checked;
            // Positions and texel coordinates are whole numbers to the rasterizer, which also
            // maps the last texel short by one: two and a half texels either way.
            if (std::fabs(gotX - tx) > 2.5f + texelsPerPixelX ||
                std::fabs(gotY - ty) > 2.5f + texelsPerPixelY) {
                if (wrong == 0)
                    ADD_FAILURE() << x << "," << y << ": texel " << gotX << "," << gotY << " where "
                                  << tx << "," << ty << " was due";
                ++wrong;
            }
        }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(wrong, 0) << "of " << checked;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LargeTriangleTest,
    ::testing::Values(
        Picture{"AcrossA3000Square", 3000, 3000, 100, 200, 2900, 2600, 0.5f, 0.25f, 1.f, 0.75f},
        Picture{"AcrossA4096By2048", 4096, 2048, 0, 0, 4096, 2048, 0.f, 0.f, 1.f, 1.f},
        // A sprite scaled far past a phone-sized screen: the screen shows a few of its texels.
        Picture{"FarPastASmallScreen", 360, 640, -200000, -150000, 150000, 90000, 0.2f, 0.1f, 0.9f,
                0.8f}),
    [](const ::testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

// Half-transparent white over black: a gap between the pieces of a cut triangle would show
// black, an overlap a brighter grey.
TEST(LargeTriangleCover, ACutQuadCoversEveryPixelOnce) {
    struct Case {
        const char* name;
        bool textured;
        int width, height;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {"textured", true, 3000, 3000, -0.5f, 10.25f, 3000.5f, 2990.75f},
        {"plain", false, 640, 480, -3.0e7f, -2.0e7f, 4.0e7f, 5.0e7f},
    };
    engine::RefPtr<engine::Texture> white =
        engine::Texture::createFromPixels(4096, 4, std::vector<uint8_t>(4096 * 4 * 4, 255));
    ASSERT_TRUE(white);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        ASSERT_TRUE(screen.open(c.width, c.height));
        screen.backend->beginFrame(Color4B(0, 0, 0, 255));
        screen.drawQuad(c.textured ? white.get() : nullptr, c.left, c.top, c.right, c.bottom, 0.5f,
                        0.f, 1.f, 1.f, Color4B(255, 255, 255, 128));
        screen.backend->endFrame();
        screen.read();
        const int top = static_cast<int>(std::ceil(std::max(0.f, c.top))) + 1;
        const int bottom = std::min(c.height, static_cast<int>(c.bottom)) - 1;
        long wrong = 0;
        int firstX = -1, firstY = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 1; x < c.width - 1; ++x)
                if (std::abs(screen.at(x, y)[0] - 128) > 1) {
                    if (wrong++ == 0) firstX = x, firstY = y;
                }
        EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY << ": "
                            << int(screen.at(std::max(firstX, 0), std::max(firstY, 0))[0]);
    }
}

// The game itself, headless, takes its title screen at sizes that crashed inside SDL, and the
// large picture shows what a small one does.
TEST(LargeTriangleGame, AHeadlessScreenshotIsTakenAtLargeSizes) {
    testsupport::ScratchDir dir;
    dir.write("script.txt", "@30 screenshot title.png\n@31 quit\n");
    auto shoot = [&](const std::string& size) {
        const std::string command = "timeout 120 '" + std::string(TWINESTEP_BINARY_DIR) +
                                    "/twinestep' --headless --no-java --window " + size +
                                    " --data-dir '" + dir.file("data-" + size) + "' --script '" +
                                    dir.file("script.txt") + "' --screenshot-dir '" +
                                    dir.file(size) + "' > '" + dir.file(size + ".log") + "' 2>&1";
        return std::system(command.c_str());
    };
    desktoptest::Image small;
    ASSERT_EQ(shoot("1000x1000"), 0);
    ASSERT_TRUE(desktoptest::loadPng(dir.file("1000x1000/title.png"), small));
    for (const auto& [size, width, height] :
         {std::tuple<std::string, int, int>{"3000x3000", 3000, 3000}, {"4096x2048", 4096, 2048}}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(shoot(size), 0) << testsupport::readWholeFile(dir.file(size + ".log"));
        desktoptest::Image big;
        ASSERT_TRUE(desktoptest::loadPng(dir.file(size + "/title.png"), big));
        ASSERT_EQ(big.width, width);
        ASSERT_EQ(big.height, height);
        if (width != height) continue;
        int differing = 0, sampled = 0;
        for (int y = 1; y < small.height; y += 7)
            for (int x = 1; x < small.width; x += 7) {
                const unsigned char* a = small.at(x, y);
                const unsigned char* b = big.at(x * 3 + 1, y * 3 + 1);
                ++sampled;
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 96)
                    ++differing;
            }
        // Edges land a pixel apart at the two sizes; the pictures agree everywhere else.
        EXPECT_LT(differing, sampled / 50) << "of " << sampled;
    }
}

}  // namespace
