/*
 * Writes a session as text lines, each an "@" with the frame number followed by a command. The
 * public calls build the command text and meet in line, which writes only between a successful
 * open and finish. Write errors are looked at only in finish, because the stream keeps its failed
 * state until then.
 */
#include "driver/SessionRecorder.h"

#include <cstdio>

#include "engine/Log.h"

namespace driver {
namespace {

const char* phaseWord(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "down";
        case engine::TouchPhase::Moved:
            return "move";
        case engine::TouchPhase::Ended:
            return "up";
        case engine::TouchPhase::Cancelled:
            return "cancel";
    }
    return "cancel";
}

// Enough digits to read back the same float.
std::string coordinate(float value) {
    char text[32];
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001. The
    // longest such text fits well within the 32 characters.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

SessionRecorder::SessionRecorder(const std::string& file, const std::string& header)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    // Copies the stream's state right after opening. Later write errors do not change open_.
    open_ = static_cast<bool>(out_);
    if (!open_) {
        engine::log("runner: cannot write the recording \"%s\"", file.c_str());
        return;
    }
    out_ << "# " << header << "\n";
}

void SessionRecorder::touch(uint64_t frame, engine::TouchPhase phase, int id,
                            const engine::Vec2& point) {
    // The order is word, x, y, id: finger 0 pressed at (100, 50.5) before frame 12 gives "@12 down
    // 100 50.5 0".
    line(frame, std::string(phaseWord(phase)) + " " + coordinate(point.x) + " " +
                    coordinate(point.y) + " " + std::to_string(id));
}

void SessionRecorder::screenshot(uint64_t frame, const std::string& file) {
    // A name with a space or a "#" would not read back as one word.
    if (file.find_first_of(" \t#") != std::string::npos) {
        engine::log("runner: screenshot \"%s\" left out of the recording", file.c_str());
        return;
    }
    line(frame, "screenshot " + file);
}

void SessionRecorder::line(uint64_t frame, const std::string& command) {
    if (!open_ || finished_) return;
    out_ << '@' << frame << ' ' << command << '\n';
}

bool SessionRecorder::finish(uint64_t frame) {
    if (!open_ || finished_) return open_;
    // Has to precede finished_, since line drops whatever comes after that is set.
    line(frame, "quit");
    finished_ = true;
    out_.flush();
    out_.close();
    // Tested after the close, because buffered text may reach the disk only then and a full disk
    // would show up no earlier.
    if (!out_) {
        engine::log("runner: the recording \"%s\" could not be written whole", file_.c_str());
        return false;
    }
    engine::log("runner: session recorded in \"%s\"", file_.c_str());
    return true;
}

}  // namespace driver
