/*
 * Runs the desktop entry point inside the test process and checks what came of it: the exit code,
 * the log, the files written and what the test application recorded. Most tests write a small
 * script whose lines start with the tick they belong to, run it headless and compare the
 * application's journal, touches and frame count. Others go through command-line errors or push
 * SDL events into a windowed run from the frame hook. Hooks, clock, random source and environment
 * belong to the process, so each test has to leave them as the next one expects them.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FixtureAssets.h"
#include "RunDesktop.h"
#include "SceneTestApp.h"
#include "driver/FixedStepClock.h"
#include "driver/HostCommandHooks.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "support/JvmSanitizerOptions.h"
#include "support/ProcessState.h"
#include "support/ScratchDir.h"

using desktoptest::SceneTestApp;
using driver::HostCommand;
using engine::TouchPhase;

namespace {

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file is still there.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The same two resets run before and after a test, so it depends neither on what ran
        // earlier nor on how the last one ended.
        testsupport::freshProcessState();
        driver::clearHostCommandHooks();
        ASSERT_FALSE(assets().empty());
    }
    void TearDown() override {
        // The hooks set by tests capture local variables by reference. Those are gone once the
        // test body has returned, so no hook may outlive it.
        driver::clearHostCommandHooks();
        testsupport::freshProcessState();
    }

    static const std::string& assets() { return desktoptest::fixtureAssetDir(); }

    // A headless run of `script` with the fixture assets and a fresh data folder.
    int runScript(const std::string& script, std::vector<std::string> extra = {}) {
        // A second call in the same test replaces the script but keeps the data folder, the
        // screenshots and the journal of the first.
        desktoptest::writeFile(dir.file("script.txt"), script);
        std::vector<std::string> args = {
            "--headless",           "--assets",         assets(),
            "--data-dir",           dir.file("data"),   "--script",
            dir.file("script.txt"), "--screenshot-dir", dir.file("shots")};
        // Options of the test follow the common ones. Scripts without --frames run until quit or
        // their last command.
        args.insert(args.end(), extra.begin(), extra.end());
        return desktoptest::runDesktopWith(args, app);
    }

    // GoogleTest builds a new fixture object for each test, so the folder and the application
    // start out unused.
    testsupport::ScratchDir dir;
    SceneTestApp app;
};

TEST_F(RunnerTest, AHeadlessRunStepsTheFramesAskedForWithTheDefaults) {
    engine::LogCapture log(true);
    int code = desktoptest::runDesktopWith(
        {"--headless", "--frames", "30", "--assets", assets(), "--data-dir", dir.file("data")},
        app);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launch"}));
    EXPECT_EQ(app.framesUpdated, 30);
    EXPECT_EQ(app.viewTitleSeen, "Runner test");
    EXPECT_EQ(app.frameSizeSeen, engine::Size(360, 640));
    EXPECT_EQ(app.platformSeen, engine::Platform::Android);
    // Fixed width: 320 points across, the height from the window's shape.
    EXPECT_FLOAT_EQ(app.visibleSizeSeen.width, 320.f);
    EXPECT_NEAR(app.visibleSizeSeen.height, 568.89f, 0.01f);
}

TEST_F(RunnerTest, WindowSizeAndPlatformComeFromTheOptions) {
    int code = desktoptest::runDesktopWith(
        {"--headless", "--frames", "1", "--window", "480x800", "--platform", "iphone", "--assets",
         assets(), "--data-dir", dir.file("data")},
        app);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.frameSizeSeen, engine::Size(480, 800));
    EXPECT_EQ(app.platformSeen, engine::Platform::IPhone);
    // 800 pixels of height at 320 / 480 points per pixel make 533.33 points.
    EXPECT_NEAR(app.visibleSizeSeen.height, 533.33f, 0.01f);
}

// A window wider than the design's 2:3 gives the game a centred column of that shape and its
// full height, so the whole 320 x 480 shows; a narrower one shows more height.
TEST_F(RunnerTest, TheGameGetsAColumnOfItsShapeInAWideWindow) {
    struct Case {
        const char* window;
        engine::Size frame;
        float visibleHeight;
    };
    // The column is two thirds of the height, cut to whole pixels: 1024 * 2 / 3 gives 682, and
    // 1024 * 320 / 682 gives 480.47 points instead of exactly 480. At 360x640 the window is
    // narrower than the shape, so its full width is used and 640 * 320 / 360 gives 568.89.
    const Case cases[] = {
        {"1280x1024", {682, 1024}, 480.47f}, {"1920x1080", {720, 1080}, 480.f},
        {"640x480", {320, 480}, 480.f},      {"320x480", {320, 480}, 480.f},
        {"360x640", {360, 640}, 568.89f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The journal and the sizes seen are kept in the application, so each case takes a new
        // one.
        SceneTestApp fresh;
        ASSERT_EQ(
            desktoptest::runDesktopWith({"--headless", "--frames", "1", "--window", c.window,
                                         "--assets", assets(), "--data-dir", dir.file("data")},
                                        fresh),
            0);
        EXPECT_EQ(fresh.frameSizeSeen, c.frame);
        EXPECT_FLOAT_EQ(fresh.visibleSizeSeen.width, 320.f);
        EXPECT_NEAR(fresh.visibleSizeSeen.height, c.visibleHeight, 0.01f);
    }
}

TEST_F(RunnerTest, BackgroundStopsTheFramesAndForegroundRestartsThem) {
    int code = runScript("@10 background\n@20 foreground\n@30 quit\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launch", "background", "foreground"}));
    // Ten frames before leaving, none while away, ten after returning.
    EXPECT_EQ(app.journalFrames, (std::vector<uint64_t>{0, 10, 10}));
    // The run lasts 30 ticks, but ticks go on counting while the application is away: 10 + 0 + 10
    // frames.
    EXPECT_EQ(app.framesUpdated, 20);
}

TEST_F(RunnerTest, ARepeatedBackgroundCallsTheHookOnce) {
    engine::LogCapture log(true);
    // Each second request finds the state already reached: it leaves a log line but no journal
    // entry, and the run still ends with code 0.
    EXPECT_EQ(runScript("@5 background\n@6 background\n@7 foreground\n@8 foreground\n@9 quit\n"),
              0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launch", "background", "foreground"}));
    EXPECT_TRUE(log.contains("already in the background"));
    EXPECT_TRUE(log.contains("already in the foreground"));
}

TEST_F(RunnerTest, ScriptTouchesArriveInTheFrameAfterTheirLine) {
    // The optional last number is the finger, 0 when left out. The tap is one line but two
    // touches, so finger 3 can go down between its press and its release.
    EXPECT_EQ(runScript("@0 down 10 20\n@1 move 30 40\n@2 up 30 40\n@5 tap 100 200\n@6 down 5 5 3\n"
                        "@7 cancel 6 6 3\n@10 quit\n"),
              0);
    struct Expected {
        TouchPhase phase;
        int id;
        float x, y;
        uint64_t frame;
    };
    // A line at tick n is seen in frame n + 1, so the tap at tick 5 begins in frame 6. Its release
    // follows two frames later, in frame 8, ahead of the cancel of finger 3 in that same frame.
    const std::vector<Expected> expected = {
        {TouchPhase::Began, 0, 10, 20, 1},  {TouchPhase::Moved, 0, 30, 40, 2},
        {TouchPhase::Ended, 0, 30, 40, 3},  {TouchPhase::Began, 0, 100, 200, 6},
        {TouchPhase::Began, 3, 5, 5, 7},    {TouchPhase::Ended, 0, 100, 200, 8},
        {TouchPhase::Cancelled, 3, 6, 6, 8}};
    ASSERT_EQ(app.touches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.touches[i].phase, expected[i].phase);
        EXPECT_EQ(app.touches[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(app.touches[i].location.x, expected[i].x);
        EXPECT_FLOAT_EQ(app.touches[i].location.y, expected[i].y);
        EXPECT_EQ(app.touches[i].frame, expected[i].frame);
    }
}

TEST_F(RunnerTest, AFingerDownWhenTheAppLeavesIsCancelledAndCanGoDownAgain) {
    // Leaving at tick 5 cancels finger 0. The same finger goes down again at tick 9, which works
    // only if the runner has forgotten the first press.
    EXPECT_EQ(
        runScript("@0 down 10 10\n@5 background\n@6 down 50 50\n@8 foreground\n@9 down 10 10\n"
                  "@10 up 10 10\n@12 quit\n"),
        0);
    std::vector<TouchPhase> phases;
    for (const auto& t : app.touches) phases.push_back(t.phase);
    // The touch made while away never arrives.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Cancelled,
                                               TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(RunnerTest, HostCommandsRunTheirHooksAtTheirTickWithTheFixedClockAndSeed) {
    std::vector<std::pair<std::time_t, uint64_t>> seen;  // wall clock, frame
    std::vector<uint32_t> randoms;
    // The hook notes the clock and the frame count at the moment it is called, since both have
    // moved on by the time the run returns.
    driver::setHostCommandHook(HostCommand::VideoAvailable, [&] {
        seen.emplace_back(engine::wallClockNow(), engine::Director::getInstance().getFrameCount());
        randoms.push_back(engine::random32());
    });
    int frameHookRuns = 0;
    driver::setFrameHook([&] { ++frameHookRuns; });
    EXPECT_EQ(runScript("@0 video available\n@59 video available\n@60 video available\n@130 quit\n",
                        {"--start-time", "1700000000", "--seed", "42"}),
              0);
    // The clock advances one second per 60 ticks: tick 59 still falls in the starting second and
    // tick 60 opens the next.
    EXPECT_EQ(seen, (std::vector<std::pair<std::time_t, uint64_t>>{
                        {1700000000, 0}, {1700000000, 59}, {1700000001, 60}}));
    engine::seedRandom(42);
    // Braces evaluate their elements from left to right, so the three numbers come in drawing
    // order. They match only if nothing else in the run draws a number before the third hook call.
    std::vector<uint32_t> fromSeed = {engine::random32(), engine::random32(), engine::random32()};
    // The seeded source is process-wide; putting it back keeps later code from drawing this fixed
    // sequence.
    engine::resetRandomSource();
    EXPECT_EQ(randoms, fromSeed);
    // Ticks 0 to 130 make 131 calls, because the hook also runs in the tick that quits.
    EXPECT_EQ(frameHookRuns, 131);
    // The fixed clock ends with the run.
    EXPECT_GT(engine::wallClockNow(), 1700000000 + 86400 * 365);
}

TEST_F(RunnerTest, AHostCommandWithoutAHookStopsTheRunWithAnError) {
    engine::LogCapture log(true);
    // The run ends at tick 2, after two frames, and never gets to the quit at tick 50; the log
    // names the script line to blame.
    EXPECT_EQ(runScript("@2 video finish\n@50 quit\n"), 1);
    EXPECT_TRUE(log.contains("no handler is registered for the host command \"video finish\""));
    EXPECT_TRUE(log.contains("script line 1"));
    EXPECT_EQ(app.framesUpdated, 2);
}

TEST_F(RunnerTest, ScreenshotsAreWindowSizedPngsUnderTheScreenshotFolder) {
    engine::LogCapture log(true);
    // The test creates neither the shots folder nor sub, so the run has to make them. An absolute
    // name is used as it stands. 200x300 has the design's 2:3 shape, so the game's column fills
    // the window and the corner checked below belongs to the scene.
    EXPECT_EQ(runScript("@1 screenshot first.png\n@2 screenshot sub/second.png\n@3 screenshot " +
                            dir.file("abs.png") + "\n",
                        {"--window", "200x300"}),
              0);
    for (const std::string& path :
         {dir.file("shots/first.png"), dir.file("shots/sub/second.png"), dir.file("abs.png")}) {
        desktoptest::Image image;
        ASSERT_TRUE(desktoptest::loadPng(path, image)) << path;
        EXPECT_EQ(image.width, 200);
        EXPECT_EQ(image.height, 300);
        // The scene's background colour fills the corner.
        const unsigned char* corner = image.at(2, 298);
        EXPECT_EQ(corner[0], 40);
        EXPECT_EQ(corner[1], 40);
        EXPECT_EQ(corner[2], 64);
    }
    // Without a frame limit the run ended with its script, after its last command.
    EXPECT_EQ(app.framesUpdated, 3);
}

TEST_F(RunnerTest, AnUnwritableScreenshotFailsTheRun) {
    engine::LogCapture log(true);
    // An ordinary file takes the place of the folder in the path, so no folder can be made there
    // and the picture cannot be written.
    desktoptest::writeFile(dir.file("file"), "x");
    EXPECT_EQ(runScript("@1 screenshot " + dir.file("file/shot.png") + "\n@5 quit\n"), 1);
    EXPECT_TRUE(log.contains("screenshot failed"));
}

// A screenshot never lands on the saved progress or on a file that is not a picture: the data
// folder is out of bounds (links resolved), and an existing file must already be a PNG.
TEST_F(RunnerTest, AScreenshotOverTheDataFolderOrAnotherFileIsRefused) {
    const std::string data = dir.file("data");
    const std::string store = data + "/" + engine::SettingsStore::kFileName;
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(dir.file("shots"));
    // The run must refuse before it touches the file, so a short text is enough to stand for the
    // store: its bytes are compared after each case.
    desktoptest::writeFile(store, "SQLite format 3");
    desktoptest::writeFile(dir.file("notes.txt"), "keep me");
    // The link lies in the screenshot folder and has a picture's name. Only following it shows
    // that it ends in the data folder.
    std::filesystem::create_symlink(store, dir.file("shots/link.png"));
    struct Case {
        const char* name;
        std::string file;  // as the script names it
        const char* message;
    };
    // The second case reaches the data folder through "..", so comparing the path as written would
    // not do. A relative name such as link.png is looked up in the screenshot folder.
    const Case cases[] = {
        {"the store itself", store, "lies in the data folder"},
        {"a new file in the data folder", data + "/../data/shot.png", "lies in the data folder"},
        {"a link to the store", "link.png", "lies in the data folder"},
        {"a text file", dir.file("notes.txt"), "exists and is not a PNG file"},
        {"a folder", dir.file("shots"), "exists and is not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log(true);
        SceneTestApp fresh;
        desktoptest::writeFile(dir.file("script.txt"), "@1 screenshot " + c.file + "\n@2 quit\n");
        EXPECT_EQ(desktoptest::runDesktopWith(
                      {"--headless", "--assets", assets(), "--data-dir", data, "--script",
                       dir.file("script.txt"), "--screenshot-dir", dir.file("shots")},
                      fresh),
                  1);
        EXPECT_TRUE(log.contains(c.message));
        // The files are read back after each case, since a run could log the refusal and still
        // have written something.
        EXPECT_EQ(readAll(store), "SQLite format 3");
        EXPECT_EQ(readAll(dir.file("notes.txt")), "keep me");
        EXPECT_FALSE(std::filesystem::exists(data + "/shot.png"));
    }
    // A PNG is taken again over the last one.
    EXPECT_EQ(runScript("@1 screenshot again.png\n@2 screenshot again.png\n"), 0);
    desktoptest::Image image;
    // The second command finds the picture of the first, which is a PNG and may be replaced.
    // Loading it shows that the replacement is whole.
    EXPECT_TRUE(desktoptest::loadPng(dir.file("shots/again.png"), image));
}

TEST_F(RunnerTest, BadInputGetsOneClearErrorAndAFailingExitCode) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // The code is 2 when the command line itself is wrong and 1 when the options are fine but
        // a file or folder they name is not.
        int code;
        const char* message;
    };
    // The first line is valid and the error is in the second. The empty journal checked below
    // shows that the whole script is read before the launch, not line by line during the run.
    desktoptest::writeFile(dir.file("bad.txt"), "@0 down 1 1\n@1 hop 2 2\n");
    // The second line has 14 + 9000 + 4 = 9018 bytes, above the limit of 8192.
    desktoptest::writeFile(dir.file("long.txt"), "@0 down 1 1\n@1 screenshot " +
                                                     std::string(9000, 'a') + ".png\n@2 quit\n");
    std::filesystem::create_directories(dir.file("folder.txt"));
    // Nobody writes to this FIFO, so a runner that opened it in the usual blocking way would hang
    // the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("fifo.txt").c_str(), 0600), 0);
    const Case cases[] = {
        {"missing assets",
         {"--headless", "--frames", "1", "--assets", dir.file("nowhere")},
         1,
         "the asset folder"},
        {"unreadable script",
         {"--headless", "--assets", assets(), "--script", dir.file("none.txt")},
         1,
         "cannot read the script"},
        {"malformed script",
         {"--headless", "--assets", assets(), "--script", dir.file("bad.txt")},
         1,
         "line 2: unknown command \"hop\""},
        {"overlong script line",
         {"--headless", "--assets", assets(), "--script", dir.file("long.txt")},
         1,
         "line 2: longer than 8192 bytes"},
        // A folder reads as an empty script; a FIFO blocks the opening until someone writes;
        // a device may never end.
        {"folder as script",
         {"--headless", "--assets", assets(), "--script", dir.file("folder.txt")},
         1,
         "is not a regular file"},
        {"FIFO as script",
         {"--headless", "--assets", assets(), "--script", dir.file("fifo.txt")},
         1,
         "is not a regular file"},
        {"device as script",
         {"--headless", "--assets", assets(), "--script", "/dev/zero"},
         1,
         "is not a regular file"},
        {"unknown option", {"--headless", "--fast"}, 2, "unknown option \"--fast\""},
        {"no end", {"--headless", "--assets", assets()}, 2, "needs --frames N or a --script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log(true);
        SceneTestApp fresh;
        EXPECT_EQ(desktoptest::runDesktopWith(c.args, fresh), c.code);
        EXPECT_TRUE(log.contains(c.message));
        // Exactly one line with the runner's prefix is allowed: a first error must not set off
        // others.
        EXPECT_EQ(log.count("runner: "), 1);
        EXPECT_TRUE(fresh.journal.empty());
    }
}

// The widest window side runs; one pixel more is a command-line error before anything starts.
TEST_F(RunnerTest, AWindowSideOf16384RunsAnd16385IsRefused) {
    // Each size is added to a copy of this list, so the options of one run do not pile up in the
    // next.
    const std::vector<std::string> base = {"--headless", "--frames",      "1", "--assets", assets(),
                                           "--data-dir", dir.file("data")};
    for (const char* size : {"16384x1", "1x16384"}) {
        SCOPED_TRACE(size);
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--window", size});
        SceneTestApp fresh;
        // One side is at the limit and the other is 1, so both ends of the range are tried in each
        // direction.
        EXPECT_EQ(desktoptest::runDesktopWith(args, fresh), 0);
        EXPECT_EQ(fresh.framesUpdated, 1);
    }
    for (const char* size : {"16385x1", "1x16385"}) {
        SCOPED_TRACE(size);
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--window", size});
        engine::LogCapture log(true);
        SceneTestApp fresh;
        // Code 2 and the empty journal show that the size is refused while the options are read,
        // before the launch.
        EXPECT_EQ(desktoptest::runDesktopWith(args, fresh), 2);
        EXPECT_TRUE(log.contains("1 to 16384 pixels each"));
        EXPECT_TRUE(fresh.journal.empty());
    }
}

TEST_F(RunnerTest, AFailedLaunchEndsTheRun) {
    engine::LogCapture log(true);
    // The application is told to fail its own launch, so options, assets and script are in order
    // and the launch alone ends the run.
    app.launchSucceeds = false;
    EXPECT_EQ(runScript("@5 quit\n"), 1);
    EXPECT_TRUE(log.contains("the application did not launch"));
    EXPECT_EQ(app.framesUpdated, 0);
}

TEST_F(RunnerTest, AMissingFontFailsTheLaunchWithItsName) {
    // The font is removed from a copy, as the fixture folder is shared with the other tests.
    testsupport::ScratchDir noFonts;
    std::error_code error;
    std::filesystem::copy(assets(), noFonts.path(), std::filesystem::copy_options::recursive,
                          error);
    ASSERT_FALSE(error) << error.message();
    // remove returns false when there was no such file, so a renamed font stops the test here
    // instead of letting it go on with nothing taken away.
    ASSERT_TRUE(std::filesystem::remove(noFonts.file("fonts/test_font.ttf"), error));
    engine::LogCapture log(true);
    EXPECT_EQ(desktoptest::runDesktopWith(
                  {"--headless", "--frames", "5", "--assets", noFonts.path()}, app),
              1);
    EXPECT_TRUE(log.contains("font \"test_font.ttf\" not found"));
    EXPECT_TRUE(log.contains("the application did not launch"));
}

TEST_F(RunnerTest, AWindowWithoutADisplayIsAClearError) {
    // The X11 driver with no display to talk to.
    std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    // The values are copied into strings because setenv may invalidate the pointer that getenv
    // returned.
    std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", ":987", 1);
    engine::LogCapture log(true);
    int code = desktoptest::runDesktopWith({"--frames", "5", "--assets", assets()}, app);
    // The environment is put back before the checks, and later tests read it again. A variable
    // that was set but empty ends up unset.
    if (oldDriver.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    if (oldDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", oldDisplay.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.contains("cannot open a window"));
    EXPECT_TRUE(log.contains("--headless runs without one"));
    EXPECT_TRUE(app.journal.empty());
}

// SDL numbers windows from 1 and does not reuse a number, so windows of earlier tests push the
// current one up. The search takes the first number that still has a window and gives null when
// there is none below 1000.
SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// The event only joins SDL's queue and the runner sees it at its next poll. The window itself is
// not changed: a pushed minimise does not really minimise it.
void pushWindowEvent(SDL_Window* window, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    SDL_PushEvent(&e);
}

// The type tells press from release. Coordinates are window pixels with y down, not design points.
void pushMouse(SDL_Window* window, Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// A real window on SDL's dummy video driver, fed window and mouse events as a desktop would.
// Events are pushed at least kPollGap ticks apart: the loop polls events at least that often.
TEST_F(RunnerTest, AWindowedRunFollowsItsWindowsEvents) {
    constexpr int kPollGap = driver::FixedStepClock::kMaxStepsPerAdvance + 1;
    std::string title;
    engine::Size frameSize;
    int tick = 0;
    driver::setFrameHook([&] {
        SDL_Window* window = theWindow();
        // Ticks without a window are not counted, so the schedule starts with the first tick that
        // has one.
        if (!window) return;
        if (tick == 0) title = SDL_GetWindowTitle(window);
        // The press enters the queue ahead of the resize, so it is converted with the old height:
        // 180 * 320 / 360 = 160 and (640 - 320) * 320 / 360 = 284.44. With the new height of 720
        // the second would be 355.56.
        if (tick == 1) {
            pushMouse(window, SDL_MOUSEBUTTONDOWN, 180, 320);
            SDL_SetWindowSize(window, 360, 720);
        }
        // Losing the focus and minimising each send the application to the background, and their
        // counterparts bring it back. The gap between two pushes lets each be handled before the
        // next, so the journal shows two full round trips.
        if (tick == 1 + kPollGap) pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
        if (tick == 1 + 2 * kPollGap) pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
        if (tick == 1 + 3 * kPollGap) pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
        if (tick == 1 + 4 * kPollGap) pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
        // The size is copied out on every tick, so the last value can be checked after the run has
        // returned.
        frameSize = engine::Director::getInstance().getView()->getFrameSize();
        ++tick;
    });
    // The last event is pushed at tick 1 + 4 * kPollGap; one more gap gives the loop time to see
    // it before the run ends.
    const int frames = 1 + 5 * kPollGap;
    int code = desktoptest::runDesktopWith(
        {"--frames", std::to_string(frames), "--assets", assets(), "--data-dir", dir.file("data")},
        app);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tick, frames + 1);  // the hook also runs in the tick that ends the run
    EXPECT_EQ(title, "Runner test");
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launch", "background", "foreground",
                                                     "background", "foreground"}));
    // The press, in design points, and its cancel when the focus went.
    ASSERT_EQ(app.touches.size(), 2u);
    EXPECT_EQ(app.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(app.touches[0].id, 0);
    EXPECT_NEAR(app.touches[0].location.x, 160.f, 0.01f);
    EXPECT_NEAR(app.touches[0].location.y, 284.44f, 0.01f);
    EXPECT_EQ(app.touches[1].phase, TouchPhase::Cancelled);
    EXPECT_EQ(frameSize, engine::Size(360, 720));
    // No frame runs while the app is away.
    EXPECT_GT(app.framesUpdated, 0);
    // Each of the two absences costs at least one frame, hence the 2. The exact number depends on
    // when the loop polls.
    EXPECT_LE(app.framesUpdated, frames - 2);
}

TEST_F(RunnerTest, KeepRunningUnfocusedIgnoresTheFocus) {
    int tick = 0;
    driver::setFrameHook([&] {
        // The counter moves only when a window was found, so the focus is lost in the third such
        // tick.
        if (SDL_Window* window = theWindow(); window && tick++ == 2)
            pushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    });
    int code = desktoptest::runDesktopWith({"--frames", "6", "--keep-running-unfocused", "--assets",
                                            assets(), "--data-dir", dir.file("data")},
                                           app);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"launch"}));
    // The focus change leaves no trace in the journal, and none of the six frames is skipped.
    EXPECT_EQ(app.framesUpdated, 6);
}

}  // namespace
