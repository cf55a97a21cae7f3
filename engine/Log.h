// Debug log: printf-style lines, one per call, to standard error. Tests capture lines with
// LogCapture. The Android log stand-in writes with a tag and a priority.
//
// Lines are gathered in a buffer and written together by flushLog (one system call for many
// lines): the director flushes at the end of every frame, and the buffer is flushed when it
// fills, when the process exits and when it aborts or faults, so no line is lost or reordered.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line already put together: the same as log("%s", ...) of it, without the formatting.
void logLine(const char* text, size_t length);

// Priorities with the values of the Android log.
enum AndroidLogPriority {
    kAndroidLogVerbose = 2,
    kAndroidLogDebug = 3,
    kAndroidLogInfo = 4,
    kAndroidLogWarn = 5,
    kAndroidLogError = 6,
};
void androidLog(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes the lines gathered so far to standard error. Call before writing to standard error
// by other means, so the lines keep their order.
void flushLog();

// While alive, every log line (debug and Android, the latter as "D/TAG: text") is also kept here.
// Captures nest; the innermost sees every line. Standard error still gets every line unless
// `quiet` is set.
class LogCapture {
  public:
    explicit LogCapture(bool quiet = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    int count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

    // Called by the log for every line.
    void add(const std::string& line) { lines_.push_back(line); }

  private:
    std::vector<std::string> lines_;
    LogCapture* outer_ = nullptr;
    bool quiet_ = false;
};

}  // namespace engine
