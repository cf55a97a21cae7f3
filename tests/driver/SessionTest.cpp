// The driver's session without a port, with the real game: it plays a script as the desktop
// runner does (same host lines, same saved settings), and keeps the browser's ways of driving it
// (a screenshot that holds the ticks, a script that arrives mid-session, a quit that ends only
// the script) without a browser.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "driver/HostCommandHooks.h"
#include "driver/Session.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "ports/jvm/JavaHost.h"
#include "ports/jvm/JavaHostWiring.h"
#include "support/HeadlessApp.h"
#include "support/JvmSanitizerOptions.h"
#include "support/ProcessState.h"
#include "support/ScratchDir.h"
#include "support/TestJavaHost.h"

namespace {

using desktop::JavaHost;
using driver::HostCommand;
using driver::Session;
using driver::SessionPort;
using driver::SessionSettings;

// The same size as the runner's default window, so taps in a script land on the same spots in both
// runs.
constexpr float kWindowWidth = 360, kWindowHeight = 640;

// Copies the whole store into a sorted map, so two runs compare equal whatever order the keys come
// in. It reads the shared store, so it has to be called before the process state is reset for the
// next run.
std::map<std::string, std::string> savedSettings() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    std::map<std::string, std::string> settings;
    for (const std::string& key : store.getKeys()) settings[key] = store.getString(key, "");
    return settings;
}

std::unique_ptr<std::istream> scriptOf(const std::string& text) {
    return std::make_unique<std::istringstream>(text);
}

// The game leans on process-wide objects such as the settings store, the director and the view
// factory. Each test therefore starts from fresh state and puts back what it changed, or the next
// test would inherit it.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::freshProcessState();
        driver::clearHostCommandHooks();
    }
    void TearDown() override {
        driver::clearHostCommandHooks();
        engine::View::setFactory(nullptr);
        engine::resetRandomSource();
        testsupport::freshProcessState();
        // The store is moved off the test's own folder, since dir goes away with the fixture.
        engine::SettingsStore::setDataDir("");
    }

    // The process set up as the headless runner sets it up, on a store of its own.
    void setUpLikeTheRunner(const std::string& store) {
        // All of this has to be in place before a GameApp is made and launched. The fixed seed
        // makes the random numbers repeat, without which two runs could not be compared.
        engine::FileUtils::getInstance().setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) +
                                                      "/assets");
        engine::SettingsStore::setDataDir(store);
        engine::seedRandom(std::stoull(testsupport::kReplaySeed));
        engine::Director::getInstance().setPlatform(engine::Platform::Android);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        // The factory captures nothing, so it stays valid even if it is called after the fixture
        // is gone.
        engine::View::setFactory([](const std::string& title) {
            return engine::RefPtr<engine::View>(
                new engine::View(title, engine::Size(kWindowWidth, kWindowHeight)));
        });
    }

    testsupport::ScratchDir dir;
};

TEST_F(SessionTest, AloneItPlaysAScriptAsTheDesktopRunnerDoes) {
    ASSERT_TRUE(testsupport::startJavaHostOnce({}))
        << "the desktop Java host is needed (a JDK and the host jar)";
    ASSERT_TRUE(desktop::connectJavaHost());
    // The title's play button, the tutorial's first touches, the app leaving twice and coming
    // back twice, the host's reports.
    const std::string script =
        "@0 ranking available\n@1 video available\n@30 tap 180 420\n@90 down 180 320\n"
        "@110 up 180 320\n@120 background\n@125 background\n@140 foreground\n@141 foreground\n"
        "@150 tap 180 320\n@170 video unavailable\n@240 down 180 320\n@300 quit\n";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the runner opens it.
    std::ofstream(dir.file("script.txt")) << script;

    engine::LogCapture runnerLog(true);
    ASSERT_EQ(testsupport::runHeadlessApp(dir.file("runner"), {"--script", dir.file("script.txt")}),
              0);
    // The host calls and the settings of the first run are taken now, before the reset below and
    // the second run can mix with them.
    const std::vector<std::string> runnerHost = JavaHost::takeCalls();
    const std::map<std::string, std::string> runnerSettings = savedSettings();
    engine::View::setFactory(nullptr);
    engine::resetRandomSource();

    testsupport::freshProcessState();
    JavaHost::setRecording(true);
    // Throws away calls already noted, so that the later list holds those of the session alone.
    JavaHost::takeCalls();
    setUpLikeTheRunner(dir.file("session"));
    engine::LogCapture sessionLog(true);
    {
        // The inner scope ends both the session and the app before the host calls are taken, so
        // calls made while shutting down count as well. The session is declared last and so goes
        // first, as it works on the app.
        GameApp app;
        SessionSettings settings;
        settings.endWithScript = true;
        settings.startTime = std::stoll(testsupport::kReplayStartTime);
        Session session(app, settings, SessionPort{});
        session.playScript(scriptOf(script), "script.txt");
        ASSERT_TRUE(session.launch());
        while (session.tick()) {
        }
        // The quit at frame 300 stops the session before that tick runs: ticks 0 to 299 make 300.
        EXPECT_EQ(session.getTicks(), 300u);
        EXPECT_TRUE(session.finish());
    }
    const std::vector<std::string> sessionHost = JavaHost::takeCalls();

    // Two nearly empty lists would also be equal, so this makes sure the script got well into the
    // game.
    EXPECT_GT(runnerHost.size(), 4u) << "the script reached too little of the game";
    EXPECT_EQ(sessionHost, runnerHost);
    EXPECT_FALSE(runnerSettings.empty());
    EXPECT_EQ(savedSettings(), runnerSettings);
    // The script sends background and foreground twice each, and only the second of each pair may
    // be reported. The session sets no log name, so its lines carry the same "runner: " start.
    for (const char* line : {"runner: the application is already in the background",
                             "runner: the application is already in the foreground"}) {
        EXPECT_EQ(runnerLog.count(line), 1) << line;
        EXPECT_EQ(sessionLog.count(line), 1) << line;
    }
}

// A session driven the browser's way: ticks one at a time, screenshots that hold, scripts handed
// over as it runs.
class PageWaySessionTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The hook notes the tick at which a "video available" line ran, which is how the tests
        // below see when the script acts. It is set after the base SetUp, which clears the hooks.
        driver::setHostCommandHook(HostCommand::VideoAvailable,
                                   [this] { reports.push_back(session->getTicks()); });
    }
    void TearDown() override {
        // The session goes first because it was built on a reference to the app.
        session.reset();
        app.reset();
        SessionTest::TearDown();
    }

    // A launched game on a fresh store. `quitEndsTheScript`: the port goes on after a "quit", as
    // a page does.
    void start(bool quitEndsTheScript) {
        // A test may call this more than once, so the earlier pair is taken down before the
        // process state is reset. The counter then gives each start a folder of its own: store1,
        // store2 and so on.
        session.reset();
        app.reset();
        testsupport::freshProcessState();
        setUpLikeTheRunner(dir.file("store" + std::to_string(++starts)));
        app = std::make_unique<GameApp>();
        reports.clear();
        SessionPort port;
        // Holds the session instead of taking a picture, and reports success. The lambda looks up
        // session when it is called, so it can be set before the session exists.
        port.screenshot = [this](const std::string& file) {
            session->holdAt(file);
            return true;
        };
        if (quitEndsTheScript) port.quit = [this] { session->endScript(); };
        SessionSettings settings;
        settings.logName = "page";
        session = std::make_unique<Session>(*app, settings, port);
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(session->launch());
    }
    // Counts calls, not ticks that ran: a call on a held or finished session leaves getTicks() as
    // it was.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) session->tick();
    }

    std::unique_ptr<GameApp> app;
    std::unique_ptr<Session> session;
    std::vector<uint64_t> reports;  // the ticks the video report ran at
    int starts = 0;
};

TEST_F(PageWaySessionTest, AScreenshotHoldsTheTicksUntilResumedAndTheRestOfItsTickRunsAfter) {
    start(true);
    session->playScript(scriptOf("@2 screenshot first\n@2 video available\n@4 video available\n"),
                        "page");
    // Ticks 0 and 1 run. The next call reaches frame 2, where the screenshot holds the session
    // before the video line of the same frame gets its turn.
    ticks(2);
    EXPECT_FALSE(session->tick());
    EXPECT_EQ(session->heldAt(), "first");
    // Time passes on the page; no tick runs while held.
    EXPECT_GT(session->advance(0.5), 0);
    EXPECT_EQ(session->getTicks(), 2u);
    EXPECT_TRUE(reports.empty());
    session->resume();
    // Runs ticks 2, 3 and 4, so the line left over from frame 2 is played first and the reports
    // read 2 and 4.
    ticks(3);
    EXPECT_EQ(reports, (std::vector<uint64_t>{2, 4}));
    EXPECT_TRUE(session->scriptFinished());
    EXPECT_FALSE(session->isOver());
}

TEST_F(PageWaySessionTest, AScriptHandedOverMidSessionCountsItsFramesFromItsArrival) {
    start(true);
    ticks(5);
    // Five ticks have run, so frame 0 of this script is tick 5 and frame 3 is tick 8.
    session->playScript(scriptOf("@0 video available\n@3 video available\n"), "page");
    ticks(6);
    EXPECT_EQ(reports, (std::vector<uint64_t>{5, 8}));
    // A new script replaces the one before and ends a hold.
    session->playScript(scriptOf("@0 screenshot held\n@1 video available\n"), "page");
    EXPECT_FALSE(session->tick());
    // The hold came at tick 11, and time did not move on, so frame 1 of the new script is tick 12.
    // The replaced script also had a line for tick 12; a single 12 in the reports shows that it
    // was dropped.
    session->playScript(scriptOf("@1 video available\n"), "page");
    EXPECT_EQ(session->heldAt(), "");
    ticks(3);
    EXPECT_EQ(reports, (std::vector<uint64_t>{5, 8, 12}));
}

TEST_F(PageWaySessionTest, AQuitEndsTheScriptOnAPortThatGoesOnAndTheSessionOtherwise) {
    for (const bool quitEndsTheScript : {true, false}) {
        SCOPED_TRACE(quitEndsTheScript);
        start(quitEndsTheScript);
        session->playScript(scriptOf("@1 quit\n@2 video available\n"), "page");
        ticks(4);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(session->isOver(), !quitEndsTheScript);
        // With a quit handler the ticks go on to 4; without one the session is over at tick 1. The
        // video line after the quit runs in neither case, and finish() still reports success,
        // since a quit is no failure.
        EXPECT_EQ(session->getTicks(), quitEndsTheScript ? 4u : 1u);
        EXPECT_TRUE(session->finish());
    }
}

TEST_F(PageWaySessionTest, AHostCommandThatCannotRunFailsTheSessionInItsOwnWords) {
    engine::LogCapture log(true);
    start(true);
    // The fixture sets a hook for "video available" only. The line that can't run ends the script
    // but not the session: all four ticks still run, and the failure is kept until finish()
    // returns false.
    session->playScript(scriptOf("@1 video finish\n@2 video available\n"), "page");
    ticks(4);
    EXPECT_TRUE(log.contains("page: script line 1: \"video finish\" cannot run"));
    EXPECT_TRUE(reports.empty()) << "the script went on after its failed line";
    EXPECT_FALSE(session->isOver());
    EXPECT_EQ(session->getTicks(), 4u);
    EXPECT_FALSE(session->finish());
}

}  // namespace
