// Command-line options of the desktop runner and the headless driver, parsed without side effects
// so a bad command line is reported before anything starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"

namespace driver {

struct RunnerOptions {
    int windowWidth = 360;
    int windowHeight = 640;
    bool headless = false;
    bool keepRunningUnfocused = false;
    // The game executable starts no Java host: calls to the Java side are logged and dropped.
    bool noJava = false;
    engine::Platform platform = engine::Platform::Android;
    std::string dataDir;   // "" keeps the per-user data folder
    std::string assetDir;  // "" takes the compiled-in asset folder
    std::optional<uint64_t> seed;
    std::optional<int64_t> startTime;  // seconds since the epoch
    std::optional<uint64_t> frames;
    std::string scriptFile;
    std::string screenshotDir;
    // Settings of the desktop Java host as system properties ("twinestep.NAME", value), in the
    // order given; each NAME at most once.
    std::vector<std::pair<std::string, std::string>> hostSettings;
    // Attract mode: the autopilot starts and flies the runs until a real touch takes over.
    bool autoplay = false;
    // "" records nothing; otherwise the session is written there as a replay script.
    std::string recordFile;
    bool showHelp = false;
    bool showVersion = false;
};

struct RunnerOptionsResult {
    RunnerOptions options;
    std::string error;  // "" when the command line is good
    bool ok() const { return error.empty(); }
};

// Reads argv[1..argc-1]. Every option takes its value as the next argument or after "="; "-h" is
// "--help".
// Unknown options, missing or malformed values and repeated options are errors, except that
// --host-setting may come once for each of the host's settings.
RunnerOptionsResult parseRunnerOptions(int argc, const char* const* argv);

// The options that make a headless replay of a session run as `o` ran: the window, the seed, the
// start time, the platform, the host's settings and whether a Java host runs (what the game can
// tell apart); they parse back to the same values.
std::string replayOptions(const RunnerOptions& o);

// The option summary printed by --help and after a command-line error.
const char* runnerUsage();
// "twinestep VERSION", printed by --version.
const char* runnerVersion();

}  // namespace driver
