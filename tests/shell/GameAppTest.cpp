/*
 * Drives a GameApp through launch, background and foreground, and checks the state that leaves in
 * the shared singletons: the director, the stored user defaults, the settings store, the audio
 * calls and the interstitial pacing. Stored values go in before the launch, because the launch
 * reads and updates them. Tests that launch more than once reset the director before each launch,
 * as every launch runs a first scene. The parameterised suites at the end pin the limits of the
 * advert pacing by launch number and by time away.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "GameApp.h"
#include "engine/AppIdentity.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/store/SettingsStore.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "support/GameFixture.h"
#include "support/ScopedEnvironment.h"

using namespace engine;

namespace {

class GameAppTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Director::getInstance().reset();  // launch runs the first scene itself
    }
    void TearDown() override {
        // The factory is shared by every test, and the one the screen test installs refers to its
        // loop variable, so it must not outlive that test.
        View::setFactory(nullptr);
        GameFixture::TearDown();
    }
};

TEST_F(GameAppTest, LaunchCountsEachLaunchAndKeepsStageOneUnlocked) {
    EXPECT_FALSE(PrivateUserDefault::getInitialLaunch());
    // Both passes use the same stored defaults, so the second one reaches 2 only if the first
    // launch saved its count.
    for (int launch = 1; launch <= 2; ++launch) {
        Director::getInstance().reset();
        LogCapture capture(true);
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_TRUE(capture.contains("launch count : " + std::to_string(launch)));
        EXPECT_EQ(PrivateUserDefault::getLaunchCount(), launch);
        EXPECT_TRUE(PrivateUserDefault::getInitialLaunch());
        EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(1));
        EXPECT_FALSE(PrivateUserDefault::getStageUnlocked(2));
    }
}

TEST_F(GameAppTest, TheGameTellsTheEngineItsDataFolderAndDesignSizeWhenBuilt) {
    // Drops the identity and folder already set, so that the path checked below has to come from
    // building the app.
    AppIdentity::install({});
    SettingsStore::setDataDir("");
    {
        testsupport::ScopedEnvironment environment;
        environment.set("TWINESTEP_DATA_DIR", dataDir.path().c_str());
        GameApp app;
        EXPECT_EQ(SettingsStore::getInstance().getPath(), dataDir.path() + "/settings.sqlite");
        EXPECT_EQ(Director::getInstance().getVisibleSize(), Size(320, 480));
    }
    {
        // No app is built here: the "twinestep" in the path comes from the identity the app above
        // installed, which outlives that app. The two blocks therefore depend on their order.
        testsupport::ScopedEnvironment environment;
        environment.set("TWINESTEP_DATA_DIR", nullptr);
        environment.set("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(SettingsStore::getDataDir(), "/xdg/twinestep");
    }
    // Puts the fixture's folder back, so that later store access does not follow the environment.
    SettingsStore::setDataDir(dataDir.path());
}

// The stored count is the player's file: at the top of the range it stays there, below 0 it
// counts on from 0.
TEST_F(GameAppTest, TheLaunchCountSaturatesAndCountsOnFromZero) {
    // INT_MAX - 1 is the last count that still goes up. A plain increment would overflow on
    // INT_MAX, which is undefined for a signed int, and would turn -8 into -7 instead of 1.
    const std::pair<int, int> cases[] = {{INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}, {-8, 1}};
    for (const auto& [stored, counted] : cases) {
        PrivateUserDefault::setLaunchCount(stored);
        Director::getInstance().reset();
        LogCapture capture(true);
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(PrivateUserDefault::getLaunchCount(), counted) << stored;
    }
}

TEST_F(GameAppTest, LaunchSetsTheSurfaceResolutionPathsSoundsAndSheets) {
    GameApp app;
    SurfaceAttributes attributes = app.getSurfaceAttributes();
    // Only the sum is checked, so the split between the channels is left open.
    EXPECT_EQ(attributes.red + attributes.green + attributes.blue + attributes.alpha, 32);
    EXPECT_EQ(attributes.depth, 24);
    EXPECT_EQ(attributes.stencil, 8);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director& director = Director::getInstance();
    ASSERT_NE(director.getView(), nullptr);
    EXPECT_EQ(director.getView()->getTitle(), "KIRUNE Game");
    EXPECT_EQ(director.getView()->getDesignResolutionSize(), Size(320, 480));
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.f);
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_FLOAT_EQ(director.getAnimationInterval(), 1.f / 60.f);
    // The comparison covers the order of the folders as well as their names.
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"data", "fonts", "images", "sounds"}));
    // Keeps the preload calls alone, in the order they were made; other audio calls during the
    // launch do not matter here.
    std::vector<std::string> preloaded;
    for (const AudioCall& call : AudioEngine::getInstance().getCalls())
        if (call.op == "preloadEffect") preloaded.push_back(call.file);
    EXPECT_EQ(preloaded, (std::vector<std::string>{"SE_Enter.wav", "coin03.mp3", "SE_gameover.mp3",
                                                   "SE_Best.wav", "SE_Star.mp3"}));
    for (const char* sheet :
         {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"})
        EXPECT_TRUE(SpriteFrameCache::getInstance().isSheetLoaded(sheet)) << sheet;
    EXPECT_NE(director.getRunningScene(), nullptr);
}

TEST_F(GameAppTest, SquareAndLandscapeScreensTakeTheLandscapeDesign) {
    struct Case {
        Size frame;
        Size design;
    };
    // The square and the 640 by 641 frame pin the limit from both sides: equal sides take the
    // landscape design, and one extra point of height is enough for portrait.
    for (Case c : {Case{{720, 720}, {480, 320}}, Case{{960, 640}, {480, 320}},
                   Case{{640, 641}, {320, 480}}}) {
        Director::getInstance().reset();
        // Must be set before the launch, which creates the view. The capture by reference holds
        // because the app launches within the same pass.
        View::setFactory(
            [&](const std::string& title) { return RefPtr<View>(new View(title, c.frame)); });
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(Director::getInstance().getView()->getDesignResolutionSize(), c.design);
        EXPECT_FLOAT_EQ(Director::getInstance().getContentScaleFactor(), 2.f);
    }
}

TEST_F(GameAppTest, LeavingPausesAndStopsTheLoopAndComingBackResumes) {
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Director& director = Director::getInstance();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director.isPaused());
    EXPECT_FALSE(director.isAnimating());
    EXPECT_TRUE(PrivateUserDefault::getIsPauseInBG());
    // Read after leaving, so frames run by the launch do not count.
    uint64_t frames = director.getFrameCount();
    director.stepFrame();
    EXPECT_EQ(director.getFrameCount(), frames) << "no frame runs while in the background";
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isAnimating());
    EXPECT_TRUE(PrivateUserDefault::getIsPauseInBG()) << "stays set until a run starts";
}

// The limit lies at the tenth launch: 8 stored makes this the ninth, with a wait of 30 and an
// interval of 60, while 9 stored makes it the tenth, with 0 and 30.
struct LaunchPacingCase {
    int storedLaunches;  // before this launch
    int launchWait;
    int interval;
};

class LaunchPacingTest : public GameAppTest,
                         public ::testing::WithParamInterface<LaunchPacingCase> {};

// Fails if the pacing is worked out before the launch is counted: with 9 stored it would then
// still give 30 and 60.
TEST_P(LaunchPacingTest, ThePacingSeesThisLaunchCounted) {
    const LaunchPacingCase& c = GetParam();
    PrivateUserDefault::setLaunchCount(c.storedLaunches);
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    AdInterstitialUtil* pacing = AdInterstitialUtil::getInstance();
    EXPECT_EQ(pacing->getLaunchWait(), c.launchWait);
    EXPECT_EQ(pacing->getInterval(), c.interval);
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchPacingTest,
                         ::testing::Values(LaunchPacingCase{0, 30, 60}, LaunchPacingCase{8, 30, 60},
                                           LaunchPacingCase{9, 0, 30}, LaunchPacingCase{10, 0, 30}),
                         [](const ::testing::TestParamInfo<LaunchPacingCase>& info) {
                             // Names the case by the launch being made, not the stored count, so 9
                             // stored reads Launch10.
                             return "Launch" + std::to_string(info.param.storedLaunches + 1);
                         });

// Both times count from the launch, so the time away is their difference: 100 and 280 mean 180
// seconds away.
struct AwayCase {
    int leaveAfter;  // seconds after the launch
    int backAfter;
    bool advert;
};

class BackFromAwayTest : public GameAppTest, public ::testing::WithParamInterface<AwayCase> {};

// The limit includes 180 seconds itself. The cases that leave at 100 show where counting starts: a
// return at 279 is 179 seconds after leaving and shows nothing, though more than 180 have passed
// since the launch.
TEST_P(BackFromAwayTest, ThreeMinutesAwayFromTheLeavingShowAnInterstitial) {
    const AwayCase& c = GetParam();
    constexpr std::time_t kLaunch = 1'900'000'000;
    std::time_t now = kLaunch;
    // The clock reads the local variable by reference, so each later assignment to it moves the
    // time the app sees.
    setWallClock([&now] { return now; });
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    now = kLaunch + c.leaveAfter;
    app.applicationDidEnterBackground();
    now = kLaunch + c.backAfter;
    app.applicationWillEnterForeground();
    // An advert is recognised by its recorded time. Every case returns later than it launched and
    // left, so a time recorded at either of those moments cannot match.
    const bool shown = AdInterstitialUtil::getInstance()->getLastTime() == now;
    EXPECT_EQ(shown, c.advert);
}

INSTANTIATE_TEST_SUITE_P(Stays, BackFromAwayTest,
                         ::testing::Values(AwayCase{0, 179, false}, AwayCase{0, 180, true},
                                           AwayCase{100, 279, false}, AwayCase{100, 280, true}),
                         [](const ::testing::TestParamInfo<AwayCase>& info) {
                             return "Left" + std::to_string(info.param.leaveAfter) + "Back" +
                                    std::to_string(info.param.backAfter);
                         });

}  // namespace
