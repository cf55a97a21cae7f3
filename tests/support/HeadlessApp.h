// Runs the whole game in-process through the desktop runner, headless, as the game executable
// does, so a test can replay a script and read the store it leaves.
#pragma once

#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Application.h"
#include "ports/jvm/JavaHost.h"
#include "ports/sdl/Runner.h"
#include "support/ProcessState.h"

namespace testsupport {

// The seed and start time every scripted replay uses, so a script plays the same each time.
constexpr const char* kReplaySeed = "20261223";
constexpr const char* kReplayStartTime = "1798761600";

// Runs the desktop entry point in this process with `arguments` after the program's name, as
// the game executable runs it; answers the runner's exit code.
inline int runDesktopWith(const std::vector<std::string>& arguments, engine::Application& app) {
    std::vector<std::string> storage = {"twinestep"};
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return runDesktop(static_cast<int>(storage.size()), argv.data(), app);
}

// Runs the app headless on the store folder with the game's assets and the replay seed and
// clock, keeping the host's lines for the test; answers the runner's exit code.
inline int runHeadlessApp(const std::string& store, const std::vector<std::string>& extra) {
    freshProcessState();
    desktop::JavaHost::setRecording(true);
    desktop::JavaHost::takeCalls();
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     store,
                                     "--assets",
                                     std::string(TWINESTEP_SOURCE_DIR) + "/assets",
                                     "--seed",
                                     kReplaySeed,
                                     "--start-time",
                                     kReplayStartTime};
    args.insert(args.end(), extra.begin(), extra.end());
    GameApp app;
    return runDesktopWith(args, app);
}

}  // namespace testsupport
