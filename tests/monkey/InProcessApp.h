// The whole game in this process, as the desktop runner runs it: a fresh settings store in a
// temporary folder, the game's own assets, a fixed random source and wall clock (the clock moves
// 1/60 s a frame), the desktop Java host in a real JVM (started once per process, its reports
// delivered after every frame), and GameApp launched into the title. Frames are stepped by hand;
// going to the background stops them until the app comes back, while the host still reports.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "engine/Types.h"
#include "progress/StageData.h"
#include "support/ScratchDir.h"

namespace monkey {

// Starts the desktop Java host once per process; true when it runs.
bool startJavaHost();

struct AppOptions {
    uint64_t seed = 1;
    // The window's size in pixels; the visible height follows its shape (a landscape window
    // takes the landscape design).
    engine::Size frameSize{640.f, 960.f};
    engine::Platform platform = engine::Platform::Android;
    // 0: a fresh install. Otherwise a player who has cleared stages 1 to this (a few times
    // each, with the skins they earned) and done the tutorial.
    int stagesCleared = 0;
    // Rows that replace the game's stage table (the other assets stay the game's own).
    std::vector<StageData> stageTable;
    // Log lines are kept quiet unless TWINESTEP_MONKEY_LOG is set.
    bool quiet = true;
};

// The app a seed plays on: mostly a fresh install on an Android phone of the default shape;
// some seeds bring a taller or a landscape screen, another platform, or saved progress (up to
// every one of the first 70 stages cleared, which grows the stage select).
AppOptions appOptionsForSeed(uint64_t seed);

// Writes the saved progress of a player who cleared stages 1 to `stagesCleared`, consistent
// with the game's own rules.
void writeClearedStages(int stagesCleared, uint64_t seed);

// While it lives, standard output (where the Java host prints every call it gets) goes nowhere,
// unless TWINESTEP_MONKEY_LOG is set.
class QuietStdout {
  public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_ = -1;
};

class InProcessApp {
  public:
    InProcessApp() = default;
    ~InProcessApp();
    InProcessApp(const InProcessApp&) = delete;
    InProcessApp& operator=(const InProcessApp&) = delete;

    // Prepares everything and launches the game; false (with the reason in `failure()`) when a
    // part is missing.
    bool launch(const AppOptions& options);
    const std::string& failure() const { return failure_; }

    // One frame, then the host's reports. In the background only the host runs.
    void step();
    void background();
    void foreground();
    bool isInBackground() const { return inBackground_; }
    void touch(engine::TouchPhase phase, int id, const engine::Vec2& at);

    uint64_t framesStepped() const { return frames_; }
    // The game's last log lines, oldest first, for the report of a failure.
    const std::deque<std::string>& recentLog() const { return recent_; }
    GameApp& app() { return *app_; }

  private:
    static constexpr size_t kRecentLines = 60;
    std::unique_ptr<engine::LogCapture> logs_;
    std::deque<std::string> recent_;
    std::unique_ptr<GameApp> app_;
    std::optional<testsupport::ScratchDir> dataDir_;
    std::optional<testsupport::ScratchDir> assetDir_;
    std::string failure_;
    bool inBackground_ = false;
    uint64_t frames_ = 0;
    bool launched_ = false;
};

}  // namespace monkey
