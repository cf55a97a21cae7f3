// The whole game in windows wider than its portrait shape: drawn in a centred column with black
// bars at the sides, and a click lands on what is drawn under it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameApp.h"
#include "RunDesktop.h"
#include "driver/HostCommandHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ports/sdl/Runner.h"
#include "support/HeadlessApp.h"
#include "support/ProcessState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"
#include "tutorial/TutorialScene.h"

namespace {

// The title's play button stands in the middle of the screen (design points, 480 high); its red
// face reaches out to x 70 at least.
constexpr float kPlayY = 240.f, kPlayRedX = 75.f;
// The tutorial button, in the top-left corner.
constexpr float kTutorialX = 55.f, kTutorialY = 456.f;

bool isBlack(const unsigned char* p) {
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

TEST(PillarboxTest, AWideWindowShowsTheWholeTitleBetweenBlackBars) {
    struct Case {
        const char* window;
        int width, height, left, column;  // the game's column in pixels
    };
    const Case cases[] = {{"1280x720", 1280, 720, 400, 480}, {"1280x1024", 1280, 1024, 299, 682}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        testsupport::ScratchDir dir;
        ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("store")));
        dir.write("script.txt", "@60 screenshot title.png\n@61 quit\n");
        ASSERT_EQ(
            testsupport::runHeadlessApp(
                dir.file("store"), {"--no-java", "--window", c.window, "--script",
                                    dir.file("script.txt"), "--screenshot-dir", dir.file("shots")}),
            0);
        desktoptest::Image shot;
        ASSERT_TRUE(desktoptest::loadPng(dir.file("shots/title.png"), shot));
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        const int right = c.left + c.column;  // first pixel of the right bar
        for (int y : {0, c.height / 2, c.height - 1}) {
            SCOPED_TRACE(y);
            EXPECT_TRUE(isBlack(shot.at(0, y)));
            EXPECT_TRUE(isBlack(shot.at(c.left - 1, y)));
            EXPECT_TRUE(isBlack(shot.at(right, y)));
            EXPECT_TRUE(isBlack(shot.at(c.width - 1, y)));
        }
        // The title's white paper fills the column to its edges and corners: nothing is cut.
        for (int x : {c.left, c.left + c.column / 2, right - 1})
            for (int y : {0, c.height - 1}) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                EXPECT_GT(shot.at(x, y)[0], 200);
            }
        // The play button's red face is drawn where the design puts it.
        const float scale = static_cast<float>(c.column) / 320.f;
        const unsigned char* play = shot.at(c.left + static_cast<int>(kPlayRedX * scale),
                                            c.height - static_cast<int>(kPlayY * scale));
        EXPECT_GT(play[0], 200);
        EXPECT_LT(play[1], 120);
    }
}

// A real window (SDL's dummy driver) of 1280 x 720: a click on the tutorial button as drawn, in
// the top-left corner of the column between the bars, opens the tutorial.
TEST(PillarboxTest, AClickOnTheDrawnTutorialButtonPressesIt) {
    testsupport::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", "dummy");
    environment.set("SDL_AUDIODRIVER", "dummy");
    testsupport::ScratchDir dir;
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("store")));
    engine::LogCapture log(true);
    testsupport::freshProcessState();
    driver::clearHostCommandHooks();
    // 1.5 pixels per point in a column from x 400.
    const int x = 400 + static_cast<int>(kTutorialX * 1.5f);
    const int y = 720 - static_cast<int>(kTutorialY * 1.5f);
    int tick = 0;
    bool sawTutorial = false;
    driver::setFrameHook([&] {
        ++tick;
        SDL_Window* window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : nullptr;
        for (Uint32 id = 1; !window && id < 100; ++id) window = SDL_GetWindowFromID(id);
        if (window && (tick == 30 || tick == 34)) {
            SDL_Event e{};
            e.type = tick == 30 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (scene && scene->getChildByTag(TutorialScene::kTagInScene)) sawTutorial = true;
    });
    std::vector<std::string> args = {"twinestep",  "--no-java",
                                     "--window",   "1280x720",
                                     "--frames",   "150",
                                     "--data-dir", dir.file("store"),
                                     "--assets",   std::string(TWINESTEP_SOURCE_DIR) + "/assets"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    GameApp app;
    EXPECT_EQ(runDesktop(static_cast<int>(argv.size()), argv.data(), app), 0);
    driver::clearHostCommandHooks();
    testsupport::freshProcessState();
    EXPECT_TRUE(sawTutorial);
}

}  // namespace
