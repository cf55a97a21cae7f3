/*
 * Turns script text into commands ordered by frame. ReplayScriptReader pulls one line at a time:
 * nextLine() fetches it, readLine() splits and checks it, parseCommand() makes one or two
 * commands, and these are filed in pending_. peek() reads on until the front command can no longer
 * be overtaken by a later line, and pop() drops it. The first malformed line empties the queue and
 * ends the reading. parseReplayScript() runs the same reader over a whole string and keeps either
 * all commands or none.
 */
#include "driver/ReplayScript.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <string_view>

#include "driver/QuotedPrefix.h"
#include "engine/NumberText.h"

namespace driver {
namespace {

constexpr uint64_t kTapReleaseFrames = 2;

// The words are views into the caller's line, so they are valid only while that buffer stays
// unchanged.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Blanks at the end of the line lead here; without the break an empty word would be added.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The line without its comment and its line ending.
std::string_view stripComment(std::string_view line) {
    // Lines are cut at '\n', so a file with CRLF endings leaves a '\r' that would stick to the
    // last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (size_t i = 0; i < line.size(); ++i) {
        // A '#' inside a word is kept: "shot#1.png" remains a file name, while "quit #done" loses
        // its comment.
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

// Each check answers false and leaves its message in `error`. Callers chain them with ||, so the
// first failure stops the chain and its message is the one reported. `words` is a reference and
// must outlive the parser.
struct LineParser {
    const std::vector<std::string_view>& words;
    std::string error;

    bool expectCount(size_t least, size_t most, const char* usage) {
        if (words.size() >= least && words.size() <= most) return true;
        error = std::string("expected \"") + usage + "\"";
        return false;
    }

    bool coordinate(size_t index, float& out) {
        if (engine::parseFiniteNumber(words[index], out)) return true;
        error = quotedPrefix(words[index]) + " is not a coordinate";
        return false;
    }

    bool touchId(size_t index, int& out) {
        uint64_t id = 0;
        // The range is tested in 64 bits before the cast; a larger id would not fit an int.
        if (engine::parseUnsignedNumber(words[index], id) && id <= static_cast<uint64_t>(INT_MAX)) {
            out = static_cast<int>(id);
            return true;
        }
        error = quotedPrefix(words[index]) + " is not a finger id (0 or more)";
        return false;
    }
};

bool touchPhaseOf(std::string_view word, engine::TouchPhase& out) {
    if (word == "down")
        out = engine::TouchPhase::Began;
    else if (word == "move")
        out = engine::TouchPhase::Moved;
    else if (word == "up")
        out = engine::TouchPhase::Ended;
    else if (word == "cancel")
        out = engine::TouchPhase::Cancelled;
    else
        return false;
    return true;
}

// Parses the words after the frame into one or two commands; answers an error or "".
std::string parseCommand(const std::vector<std::string_view>& words, ScriptCommand base,
                         std::vector<ScriptCommand>& out) {
    LineParser p{words, {}};
    std::string_view name = words[0];
    // Starts as a copy of `base`, which carries the frame and line number; each branch fills in
    // only the fields its action uses.
    ScriptCommand command = base;
    engine::TouchPhase phase;
    if (touchPhaseOf(name, phase)) {
        std::string usage = std::string(name) + " X Y [ID]";
        // The count is checked first because the later checks index words[1] and words[2]
        // directly. The fourth word is read only when present; otherwise the finger id stays 0.
        if (!p.expectCount(3, 4, usage.c_str()) || !p.coordinate(1, command.point.x) ||
            !p.coordinate(2, command.point.y) ||
            (words.size() == 4 && !p.touchId(3, command.touchId)))
            return p.error;
        command.action = ScriptAction::Touch;
        command.phase = phase;
        out.push_back(command);
        return "";
    }
    if (name == "tap") {
        if (!p.expectCount(3, 3, "tap X Y") || !p.coordinate(1, command.point.x) ||
            !p.coordinate(2, command.point.y))
            return p.error;
        // Without this the release frame would wrap round to a small number and be sorted before
        // its own press.
        if (command.frame > UINT64_MAX - kTapReleaseFrames) return "frame too large for a tap";
        command.action = ScriptAction::Touch;
        command.phase = engine::TouchPhase::Began;
        out.push_back(command);
        // The same command is filed a second time as the release: "@10 tap 5 5" gives Began at
        // frame 10 and Ended at frame 12, at the same point.
        command.phase = engine::TouchPhase::Ended;
        command.frame += kTapReleaseFrames;
        out.push_back(command);
        return "";
    }
    if (name == "background" || name == "foreground" || name == "quit") {
        if (!p.expectCount(1, 1, std::string(name).c_str())) return p.error;
        command.action = name == "background"   ? ScriptAction::Background
                         : name == "foreground" ? ScriptAction::Foreground
                                                : ScriptAction::Quit;
        out.push_back(command);
        return "";
    }
    if (name == "screenshot") {
        if (!p.expectCount(2, 2, "screenshot FILE")) return p.error;
        command.action = ScriptAction::Screenshot;
        command.file = std::string(words[1]);
        out.push_back(command);
        return "";
    }
    if (name == "video" || name == "ranking") {
        HostCommand host;
        // The size test comes first so that words[1] exists when it is looked up.
        if (words.size() != 2 ||
            !hostCommandFromWords(std::string(name), std::string(words[1]), host))
            return "expected one of \"video available\", \"video unavailable\", \"video finish\", "
                   "\"video close\", \"ranking available\"";
        command.action = ScriptAction::Host;
        command.host = host;
        out.push_back(command);
        return "";
    }
    return "unknown command " + quotedPrefix(name);
}

}  // namespace

ScriptParseResult parseReplayScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    ReplayScriptReader reader(in);
    while (const ScriptCommand* command = reader.peek()) {
        // Copied before pop(), which destroys the command peek() points to.
        result.commands.push_back(*command);
        reader.pop();
    }
    if (!reader.ok()) {
        // Commands read before the bad line were already collected; they are dropped so that a
        // broken script yields nothing to run.
        result.commands.clear();
        result.errorLine = reader.getErrorLine();
        result.error = reader.getError();
    }
    return result;
}

// Take "@10 tap" followed by "@11 down". After the first line the press at 10 is due, but the
// release at 12 is beyond previousFrame_ (10), so another line is read. The command at 11 then
// goes first, and the release follows once a line reaches frame 12 or the script ends. The pointer
// is valid until pop().
const ScriptCommand* ReplayScriptReader::peek() {
    while (ok()) {
        if (!pending_.empty() && (ended_ || pending_.front().frame <= previousFrame_))
            return &pending_.front();
        if (ended_) return nullptr;
        if (!readLine()) ended_ = true;
    }
    return nullptr;
}

void ReplayScriptReader::pop() {
    if (!pending_.empty()) pending_.pop_front();
}

void ReplayScriptReader::failAt(const std::string& message) {
    pending_.clear();
    errorLine_ = lineNumber_;
    error_ = "line " + std::to_string(lineNumber_) + ": " + message;
}

bool ReplayScriptReader::nextLine(bool& tooLong) {
    tooLong = false;
    line_.clear();
    char c = 0;
    bool any = false;
    while (in_.get(c)) {
        any = true;
        if (c == '\n') return true;
        // Tested after the newline, so a line of exactly kMaxLineBytes passes and one more byte
        // fails. The rest of an overlong line is left unread, which is fine because the caller
        // stops there.
        if (line_.size() == kMaxLineBytes) {
            tooLong = true;
            return true;
        }
        line_.push_back(c);
    }
    // A last line without a newline still counts as a line; false means that nothing at all was
    // left.
    return any;
}

bool ReplayScriptReader::readLine() {
    bool tooLong = false;
    while (nextLine(tooLong)) {
        ++lineNumber_;
        if (tooLong) {
            failAt("longer than " + std::to_string(kMaxLineBytes) + " bytes");
            return false;
        }
        const std::string_view line(line_);
        if (line.find('\0') != std::string_view::npos) {
            failAt("contains a NUL byte");
            return false;
        }
        std::vector<std::string_view> words = splitWords(stripComment(line));
        // Skipped lines have been counted already, so line numbers in errors match the file.
        if (words.empty()) continue;
        std::string_view frameWord = words[0];
        ScriptCommand base;
        base.line = lineNumber_;
        // The size test rejects a lone "@" and comes before the character is looked at.
        if (frameWord.size() < 2 || frameWord[0] != '@' ||
            !engine::parseUnsignedNumber(frameWord.substr(1), base.frame)) {
            failAt("expected \"@FRAME COMMAND\", found " + quotedPrefix(frameWord));
            return false;
        }
        // Equal frames are allowed; such commands run in the order of their lines.
        if (base.frame < previousFrame_) {
            failAt("frame " + std::to_string(base.frame) +
                   " comes before the previous line's frame " + std::to_string(previousFrame_));
            return false;
        }
        // peek() measures what is due against this value, so it may only grow.
        previousFrame_ = base.frame;
        if (words.size() < 2) {
            failAt("a frame without a command");
            return false;
        }
        // parseCommand() expects the command's name at words[0].
        words.erase(words.begin());
        parsed_.clear();
        std::string error = parseCommand(words, base, parsed_);
        if (!error.empty()) {
            failAt(error);
            return false;
        }
        // Only a tap's release can land after later lines: each goes after every command of
        // its frame read so far.
        for (const ScriptCommand& command : parsed_) {
            // With a release at frame 12 waiting, a command for 11 is put before it and one for 12
            // after it. The search relies on pending_ being sorted, which inserting this way
            // preserves.
            auto at = std::upper_bound(
                pending_.begin(), pending_.end(), command.frame,
                [](uint64_t frame, const ScriptCommand& queued) { return frame < queued.frame; });
            pending_.insert(at, command);
        }
        return true;
    }
    if (in_.bad()) failAt("cannot be read");
    return false;
}

}  // namespace driver
