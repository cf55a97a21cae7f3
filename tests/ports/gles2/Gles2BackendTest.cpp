// The OpenGL ES 2 backend of the phone and the browser, drawn natively with Mesa (EGL without a
// window, on llvmpipe): the README's tour is played once, and each of its screens is drawn both
// through the SDL software renderer the desktop shows and through this backend. The two must
// agree within a small per-channel tolerance. The software renderer samples textures at the
// nearest texel and places edges up to a pixel away from where GL does, while GL filters
// linearly, so each pixel is held to the range of colours around the same spot of the other
// picture (its 3 x 3 neighbourhood), both ways: a missing or misplaced sprite, a wrong colour,
// blend or clip still shows over whole areas.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "driver/ReplayScript.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/View.h"
#include "ports/gles2/Gles2RenderBackend.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "support/GameFixture.h"
#include "support/StoreInspection.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
constexpr int kChannelTolerance = 16;
constexpr double kMismatchShareAllowed = 0.001;

using Pixels = std::vector<unsigned char>;

// A GLES 2 context on Mesa's surfaceless platform with a pbuffer of the window's size.
class MesaContext {
  public:
    bool open(std::string& error) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return fail(error, "no eglGetPlatformDisplayEXT");
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr))
            return fail(error, "no surfaceless EGL display");
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(error, "no OpenGL ES API");
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_ES2_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1)
            return fail(error, "no RGBA8 pbuffer configuration");
        const EGLint surfaceAttributes[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display_, surface_, surface_, context_))
            return fail(error, "no current GLES 2 context");
        return true;
    }
    ~MesaContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }

    // The pbuffer as RGBA rows from the top.
    static Pixels read() {
        Pixels bottomUp(static_cast<size_t>(kWidth) * kHeight * 4), rows(bottomUp.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        const size_t rowBytes = static_cast<size_t>(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&bottomUp[(kHeight - 1 - y) * rowBytes], rowBytes, &rows[y * rowBytes]);
        return rows;
    }

  private:
    static bool fail(std::string& error, const char* what) {
        error = std::string(what) + " (EGL error 0x" + std::to_string(eglGetError()) + ")";
        return false;
    }
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

Pixels readSoftware(SDL_Renderer* renderer) {
    Pixels rows(static_cast<size_t>(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), kWidth * 4);
    return rows;
}

// Pixels of `a` with a colour channel outside the range of that channel around the same spot of
// `b`, widened by the tolerance.
int mismatches(const Pixels& a, const Pixels& b) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* pixel = &a[(static_cast<size_t>(y) * kWidth + x) * 4];
            bool outside = false;
            for (int c = 0; c < 3 && !outside; ++c) {
                int low = 255, high = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(kHeight - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(kWidth - 1, x + 1); ++nx) {
                        const int v = b[(static_cast<size_t>(ny) * kWidth + nx) * 4 + c];
                        low = std::min(low, v);
                        high = std::max(high, v);
                    }
                outside = pixel[c] < low - kChannelTolerance || pixel[c] > high + kChannelTolerance;
            }
            count += outside;
        }
    return count;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Gles2BackendTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // llvmpipe whatever the machine has: the pixels compared are the software rasteriser's.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
        std::string error;
        display = desktop::DesktopDisplay::openOffscreen(kWidth, kHeight, error);
        ASSERT_TRUE(display) << error;
        ASSERT_TRUE(context.open(error)) << error;
        engine::View::setFactory([](const std::string& title) {
            return engine::RefPtr<engine::View>(
                new engine::View(title, engine::Size(kWidth, kHeight)));
        });
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        engine::View::setFactory(nullptr);
        engine::setWallClock(nullptr);
        GameFixture::TearDown();
    }

    std::unique_ptr<desktop::DesktopDisplay> display;
    MesaContext context;
};

TEST_F(Gles2BackendTest, TheToursScreensMatchTheSoftwareRenderer) {
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dataDir.path()));
    engine::SettingsStore::setDataDir(dataDir.path());
    driver::ScriptParseResult script =
        driver::parseReplayScript(readWhole(TWINESTEP_SOURCE_DIR "/docs/scripts/tour.txt"));
    ASSERT_TRUE(script.ok()) << script.error;
    uint64_t ticks = 0;
    engine::seedRandom(1);
    engine::setWallClock([&ticks] { return static_cast<std::time_t>(2000000000 + ticks / 60); });

    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director& director = engine::Director::getInstance();
    desktop::SdlRenderBackend software(display->getRenderer());
    engine::Gles2RenderBackend gles(kWidth, kHeight);
    ASSERT_TRUE(gles.isReady());

    int screens = 0;
    Pixels previous;
    for (const driver::ScriptCommand& command : script.commands) {
        for (; ticks < command.frame; ++ticks) director.stepFrame();
        if (command.action == driver::ScriptAction::Touch)
            director.queueTouch(command.phase, command.touchId, command.point);
        if (command.action != driver::ScriptAction::Screenshot) continue;
        director.drawFrame(software);
        const Pixels expected = readSoftware(display->getRenderer());
        director.drawFrame(gles);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << command.file;
        const Pixels drawn = MesaContext::read();
        const int allowed = static_cast<int>(kMismatchShareAllowed * kWidth * kHeight);
        EXPECT_LE(mismatches(drawn, expected), allowed)
            << command.file << " drawn through GLES 2 has what the software renderer has not";
        EXPECT_LE(mismatches(expected, drawn), allowed)
            << command.file << " drawn through GLES 2 lacks what the software renderer has";
        // Each screen is a new picture, so a backend that kept drawing one frame would show.
        if (!previous.empty()) {
            EXPECT_GT(mismatches(drawn, previous), allowed) << command.file;
        }
        previous = drawn;
        ++screens;
    }
    EXPECT_EQ(screens, 5);
}

// The clips the draw context hands over land where the software renderer puts them: GL counts
// scissor rows from the bottom.
TEST_F(Gles2BackendTest, NestedClipsScissorTheSameRectangles) {
    engine::Gles2RenderBackend gles(kWidth, kHeight);
    ASSERT_TRUE(gles.isReady());
    engine::DrawContext context(gles);
    const engine::Affine pixels = engine::Affine::identity();
    const engine::Rect window(0, 0, kWidth, kHeight);
    context.beginFrame(engine::Color4B(0, 0, 0, 255));
    context.pushClip(pixels, engine::Rect(10, 10, 100, 100));
    context.pushClip(pixels, engine::Rect(60, 60, 100, 100));
    context.fillRect(pixels, window, engine::Color4B(255, 255, 255, 255));  // 60..110 only
    context.pushClip(pixels, engine::Rect(200, 200, 10, 10));  // no overlap: draws nothing
    context.fillRect(pixels, window, engine::Color4B(255, 255, 255, 255));
    context.popClip();
    context.popClip();
    context.fillRect(pixels, engine::Rect(0, 0, 30, 30), engine::Color4B(255, 0, 0, 255));
    context.popClip();
    context.fillRect(pixels, engine::Rect(300, 600, 10, 10), engine::Color4B(0, 0, 255, 255));
    context.endFrame();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixels drawn = MesaContext::read();
    auto red = [&](int x, int y) { return drawn[(static_cast<size_t>(y) * kWidth + x) * 4]; };
    auto blue = [&](int x, int y) { return drawn[(static_cast<size_t>(y) * kWidth + x) * 4 + 2]; };
    EXPECT_EQ(red(80, 80), 255);
    EXPECT_EQ(red(109, 109), 255);
    EXPECT_EQ(red(111, 80), 0);
    EXPECT_EQ(red(50, 50), 0);
    EXPECT_EQ(red(205, 205), 0);
    EXPECT_EQ(red(20, 20), 255);  // inside the outer clip once the inner ones are gone
    EXPECT_EQ(red(5, 5), 0);
    EXPECT_EQ(blue(305, 605), 255);  // unclipped after the last pop
}

}  // namespace
