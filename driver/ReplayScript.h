// The replay script of the headless driver: read as a stream, command by command, or parsed
// whole from text.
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
//                                (refused in the data folder or over a file that is not a PNG)
//   quit                         stop the run
//   video available | video unavailable | video finish | video close | ranking available
//                                reports of the Java side, run through their registered hooks
//
// A malformed line is an error naming the line; nothing is guessed. So is a line longer than
// kMaxLineBytes: no command needs more, and a stream without line ends must not fill the memory.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <string>
#include <vector>

#include "driver/HostCommandHooks.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace driver {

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

// Reads a script from a stream a line at a time and hands out its commands in the order they
// run (by frame, then by line). It holds only the commands read but not yet due, so its memory
// does not grow with the script's length.
class ReplayScriptReader {
  public:
    // Room for a screenshot command naming the longest path the system allows.
    static constexpr size_t kMaxLineBytes = 8192;

    explicit ReplayScriptReader(std::istream& in) : in_(in) {}
    ReplayScriptReader(const ReplayScriptReader&) = delete;
    ReplayScriptReader& operator=(const ReplayScriptReader&) = delete;

    // The next command, or null at the end of the script or at an error (see ok()).
    const ScriptCommand* peek();
    // Moves past the command peek() answered.
    void pop();
    // False once a malformed line (or a failed read) was met; nothing is handed out after it.
    bool ok() const { return errorLine_ == 0; }
    int getErrorLine() const { return errorLine_; }
    const std::string& getError() const { return error_; }  // "line N: what is wrong"

  private:
    // Reads the next line and files its commands; false at the end or at an error.
    bool readLine();
    // The next line into line_, without its end; false at the end of the stream. `tooLong` when
    // it goes past kMaxLineBytes, of which no more is read.
    bool nextLine(bool& tooLong);
    void failAt(const std::string& message);

    std::istream& in_;
    std::string line_;
    int lineNumber_ = 0;
    uint64_t previousFrame_ = 0;
    bool ended_ = false;
    // By frame, then in the order read. Every command of a later line comes at or after
    // previousFrame_, so the front may go once its frame is not beyond it.
    std::deque<ScriptCommand> pending_;
    std::vector<ScriptCommand> parsed_;
    int errorLine_ = 0;
    std::string error_;
};

}  // namespace driver
