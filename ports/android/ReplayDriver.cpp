// The phone's library run without a phone: the SDL-free engine and game, launched as the app's
// start hook would launch them, replaying a script headless and drawing every frame into a
// hashing backend. It prints, on standard output, one line per screenshot command with the hash
// of that frame, the hash of every frame drawn, and the settings the run left, so a build for
// another processor (run under emulation) can be compared with this machine's, line for line.
//
//   twinestep-replay --assets DIR --data-dir DIR --script FILE [--seed N] [--start-time T]
//                    [--window WxH] [--frames N] [--platform NAME]
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "driver/HostCommandHooks.h"
#include "driver/ReplayScript.h"
#include "driver/RunnerOptions.h"
#include "driver/TickWallClock.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameHashBackend.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

engine::Director& director() {
    return engine::Director::getInstance();
}

// False only when the file cannot be opened; an empty file gives true and an empty text. Binary
// mode keeps the bytes as they are on disk.
bool readWhole(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Sorted, so that two runs can be compared line for line whatever order the store lists its keys
// in.
void printSettings() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    std::vector<std::string> keys = store.getKeys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
        std::printf("setting %s=%s\n", key.c_str(), store.getString(key, "").c_str());
}

// Keeps references to the app and the options, so both must outlive it. Commands run in the order
// of the list, each once, with next_ pointing at the first that has not run.
class Replay {
  public:
    Replay(engine::Application& app, const driver::RunnerOptions& options,
           std::vector<driver::ScriptCommand> commands)
        : app_(app),
          options_(options),
          commands_(std::move(commands)),
          backend_(options.windowWidth, options.windowHeight) {}

    uint64_t ticks() const { return ticks_; }

    // Runs to the script's end (or --frames); false when a command failed.
    bool run() {
        // With --frames the count of ticks decides, even past the script's last command: --frames
        // 5 runs ticks 0 to 4, and a command for frame 5 is not reached. Without it the loop ends
        // after the tick that ran the last command, so a last command at frame 10 gives 11 ticks.
        while (!quit_ && (options_.frames ? ticks_ < *options_.frames : next_ < commands_.size())) {
            // Every command due by this tick runs before the tick's step, so input queued for
            // frame 10 is there when frame 10 is stepped. A command whose frame lies behind the
            // current tick runs at once.
            while (!quit_ && next_ < commands_.size() && commands_[next_].frame <= ticks_)
                if (!runCommand(commands_[next_++])) return false;
            // Leaves before the tick is counted: a Quit at frame 10 reports 10 frames, and frame
            // 10 is neither stepped nor drawn.
            if (quit_) break;
            // While the director does not animate, nothing is stepped or drawn but the tick still
            // counts, so the script can reach a later command such as Foreground.
            if (director().isAnimating()) {
                director().stepFrame();
                director().drawFrame(backend_);
            }
            ++ticks_;
        }
        std::printf("frames %" PRIu64 " drawn %ld hash %016" PRIx64 "\n", ticks_,
                    backend_.framesDrawn(), backend_.runHash());
        return true;
    }

  private:
    // False stops the run before the summary line is printed. Only a host command that cannot run,
    // or an action without a case here, gives false.
    bool runCommand(const driver::ScriptCommand& command) {
        switch (command.action) {
            case driver::ScriptAction::Touch:
                director().queueTouch(command.phase, command.touchId, command.point);
                return true;
            case driver::ScriptAction::Background:
                app_.applicationDidEnterBackground();
                return true;
            case driver::ScriptAction::Foreground:
                app_.applicationWillEnterForeground();
                return true;
            case driver::ScriptAction::Screenshot:
                // An extra draw into the same backend, without a step: the picture shows the state
                // left by the earlier ticks and by the commands already run in this one.
                director().drawFrame(backend_);
                std::printf("screen %s frame %" PRIu64 " hash %016" PRIx64 "\n",
                            command.file.c_str(), ticks_, backend_.frameHash());
                return true;
            case driver::ScriptAction::Quit:
                quit_ = true;
                return true;
            case driver::ScriptAction::Host:
                if (driver::runHostCommand(command.host)) return true;
                engine::log("replay: script line %d: \"%s\" cannot run", command.line,
                            driver::hostCommandName(command.host));
                return false;
        }
        return false;
    }

    engine::Application& app_;
    const driver::RunnerOptions& options_;
    std::vector<driver::ScriptCommand> commands_;
    engine::FrameHashBackend backend_;
    size_t next_ = 0;
    uint64_t ticks_ = 0;
    bool quit_ = false;
};

}  // namespace

// Exits with 2 for bad or missing options, 1 when the script, the launch or the run fails, and 0
// otherwise. The engine is set up before the app is built and launched, so that the launch already
// uses these settings.
int main(int argc, char** argv) {
    driver::RunnerOptionsResult parsed = driver::parseRunnerOptions(argc, argv);
    if (!parsed.ok()) {
        engine::log("replay: %s", parsed.error.c_str());
        return kExitUsage;
    }
    const driver::RunnerOptions& options = parsed.options;
    if (options.scriptFile.empty() || options.assetDir.empty() || options.dataDir.empty()) {
        engine::log("replay: --script FILE, --assets DIR and --data-dir DIR are needed");
        return kExitUsage;
    }
    std::string text;
    if (!readWhole(options.scriptFile, text)) {
        engine::log("replay: cannot read the script \"%s\"", options.scriptFile.c_str());
        return kExitFailure;
    }
    driver::ScriptParseResult script = driver::parseReplayScript(text);
    if (!script.ok()) {
        engine::log("replay: script \"%s\", %s", options.scriptFile.c_str(), script.error.c_str());
        return kExitFailure;
    }

    engine::FileUtils::getInstance().setAssetRoot(options.assetDir);
    engine::SettingsStore::setDataDir(options.dataDir);
    // Seeded before the app exists, so random numbers drawn while it launches also come from the
    // given seed.
    if (options.seed) engine::seedRandom(*options.seed);
    engine::Director::getInstance().setPlatform(options.platform);
    engine::AudioEngine::getInstance().setBackend(nullptr);
    const engine::Size pixels(static_cast<float>(options.windowWidth),
                              static_cast<float>(options.windowHeight));
    // The size is captured by value because the factory is kept by View and called later.
    engine::View::setFactory([pixels](const std::string& title) {
        return engine::RefPtr<engine::View>(new engine::View(title, pixels));
    });

    GameApp app;
    Replay replay(app, options, std::move(script.commands));
    // The clock reads the replay's tick count through a reference. It is installed before the
    // launch, when the count is still 0, as only run() advances it.
    if (options.startTime) {
        driver::installTickWallClock(static_cast<std::time_t>(*options.startTime),
                                     [&replay] { return replay.ticks(); });
    }
    if (!app.applicationDidFinishLaunching()) {
        engine::log("replay: the application did not launch (see the lines above)");
        return kExitFailure;
    }
    const bool ok = replay.run();
    engine::flushLog();
    // Printed after a failed run too, so the settings reached up to the failing command can be
    // seen.
    printSettings();
    director().reset();
    // The installed clock refers to `replay`, so it has to go before that object does at the end
    // of main.
    engine::setWallClock(nullptr);
    return ok ? 0 : kExitFailure;
}
