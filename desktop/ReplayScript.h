// The replay script of the headless driver, as a pure function from text to commands.
//
// One command per line, "@FRAME COMMAND ARGS"; blank lines are skipped and "#" starts a comment
// (at the start of a line or after a space). FRAME counts the frames stepped before the command
// runs: "@0" runs before the first frame, so a touch there arrives in frame 1. Frames never go
// backwards from one line to the next. Coordinates are design points; ID is a finger id (0 when
// left out).
//
//   down X Y [ID] | move X Y [ID] | up X Y [ID] | cancel X Y [ID]
//   tap X Y                      down now, up two frames later
//   background | foreground      the app leaves the screen or comes back
//   screenshot FILE              a PNG of the window; relative names go under --screenshot-dir
//   quit                         stop the run
//   video available | video unavailable | video finish | video close | ranking available
//                                reports of the Java side, run through their registered hooks
//
// A malformed line is an error naming the line; nothing is guessed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/HostCommandHooks.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace desktop {

enum class ScriptAction { Touch, Background, Foreground, Screenshot, Quit, Host };

struct ScriptCommand {
    uint64_t frame = 0;
    ScriptAction action = ScriptAction::Quit;
    int line = 0;  // 1-based line of the script it came from
    // Touch
    engine::TouchPhase phase = engine::TouchPhase::Began;
    engine::Vec2 point;
    int touchId = 0;
    // Screenshot
    std::string file;
    // Host
    HostCommand host = HostCommand::VideoAvailable;
};

struct ScriptParseResult {
    // In the order they run: by frame, then by line.
    std::vector<ScriptCommand> commands;
    int errorLine = 0;  // 0 when the script is good
    std::string error;  // "line N: what is wrong"
    bool ok() const { return errorLine == 0; }
};

ScriptParseResult parseReplayScript(const std::string& text);

}  // namespace desktop
