// A seeded monkey that plays the whole app: taps (mostly on the buttons of the screen shown, else
// anywhere), holds, drags, several fingers at once (with stray and repeated touches), trips to the
// background and back, and the Java host's video reports (available or not, watched to the end,
// closed early, also while the app is in the background). In most runs it flies the rope with
// the rope planner so that runs last and clear, which opens the later stages and skins; in the
// others its fingers do what they like. After every change of screen it checks the saved
// progress (ProgressWatch), what a finished run saved, and the live nodes (bounded, and on the
// title no more than when it was first shown); every frame it checks that no finger stays down
// for the engine once every finger has lifted, and that the engine is not left paused where
// nothing can resume it; it notes a screen that never changes. A seed plays the same in every
// build.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "InProcessApp.h"
#include "ProgressWatch.h"
#include "RopeFlyer.h"
#include "ScreenProbe.h"

namespace monkey {

struct MonkeyReport {
    uint64_t frames = 0;           // frames run (in the foreground)
    uint64_t backgroundPumps = 0;  // host pumps while the app was in the background
    uint64_t screenChanges = 0;
    std::map<std::string, int> screensEntered;
    int taps = 0, buttonTaps = 0, holds = 0, drags = 0, multiTouches = 0;
    int backgrounds = 0, videoReports = 0;
    int steeredRuns = 0, clears = 0, runsFinished = 0;
    int maxLiveNodes = 0;
    int stagesOffered = 0;
    // Live nodes on the title, when it was first shown and the most since.
    int titleNodesFirst = -1, titleNodesMost = -1;
    std::vector<std::string> problems;

    // A few lines for the test's output.
    std::string summary() const;
};

struct MonkeyOptions {
    uint64_t seed = 1;
    // More live nodes than this at any check is a leak or a runaway.
    int liveNodeLimit = 4000;
    // Live nodes on the title may grow by this much over its first showing.
    int titleNodeSlack = 40;
    // A screen that lasts this many frames while the monkey acts is stuck.
    int stuckFrames = 30000;
    // The engine may stay paused this long where neither a pause layer nor the tutorial's skip
    // question is open to resume it.
    int pausedFrames = 300;
    // Problems kept in the report (checking goes on).
    size_t problemLimit = 20;
};

class Monkey {
  public:
    Monkey(InProcessApp& app, const MonkeyOptions& options);

    // Plays until `frames` more frames have run.
    void run(uint64_t frames);
    const MonkeyReport& report() const { return report_; }

  private:
    enum class Op {
        Nothing,
        Down,
        Move,
        Up,
        Cancel,
        Background,
        Foreground,
        VideoAvailable,
        VideoUnavailable,
        VideoFinish,
        VideoClose,
        // The host's other switches: `finger` carries the value.
        VideoLength,
        VideoWatchedToEnd,
        AdRectSplash,
        RankingAvailable,
    };
    struct Planned {
        int delay;  // frames after the one before
        Op op;
        int finger;
        engine::Vec2 at;
    };

    void frame();
    void execute(const Planned& planned);
    void chooseAction();
    void steer();
    void afterFrame();
    void screenChanged();
    void problem(const std::string& what);

    void planTap(const engine::Vec2& at, int finger);
    void planButtonTap();
    void planHold();
    void planDrag();
    void planMultiTouch();
    void planBackgroundTrip();
    void planVideoReport();
    void planHostSwitch();
    void planDoublePress();
    void planVideoEnd(int afterFrames);
    void plan(int delay, Op op, int finger = 0, const engine::Vec2& at = engine::Vec2());

    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    engine::Vec2 randomPoint();
    bool stageSelectFrontierTap();

    InProcessApp& app_;
    MonkeyOptions options_;
    std::mt19937_64 rng_;
    std::deque<Planned> planned_;
    int waitFrames_ = 0;
    std::vector<int> fingersDown_;
    std::vector<engine::Vec2> targets_;

    ScreenView screen_;
    std::string lastScreen_;
    uint64_t screenSince_ = 0;
    ProgressWatch watch_;

    // Flying the rope: the run's decision and the flyer.
    bool steering_ = false;
    RopeFlyer flyer_;

    // The monkey's last deeds and the screens they led to, for the report of a problem.
    std::deque<std::string> trail_;
    void remember(const std::string& event);
    bool enginePaused_ = false;
    bool stuckFingerReported_ = false;
    // Frames in a row with the engine paused where nothing on screen can resume it.
    int pausedFrames_ = 0;
    bool pausedReported_ = false;
    // The saved counts of the stage of the run under way, when it started.
    struct RunStart {
        int stage = 0;
        int clears = 0;
        int plays = 0;
        int totalScore = 0;
    };
    RunStart runStart_;
    void checkFinishedRun();
    MonkeyReport report_;
};

}  // namespace monkey
