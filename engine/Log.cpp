#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

LogCapture* activeCapture = nullptr;
bool quietOutput = false;

// `length` characters of `line`, followed in its buffer by a newline when `newlineFollows`, so
// the line goes out in one write. A capture gets its own copy.
void emit(const char* line, size_t length, bool newlineFollows) {
    if (activeCapture) activeCapture->add(std::string(line, length));
    if (quietOutput) return;
    if (newlineFollows) {
        std::fwrite(line, 1, length + 1, stderr);
        return;
    }
    std::fwrite(line, 1, length, stderr);
    std::fputc('\n', stderr);
}

void emit(const std::string& line) {
    emit(line.data(), line.size(), false);
}

std::string vformat(const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return format;
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(static_cast<size_t>(n));
    return big;
}

}  // namespace

// A line that fits the buffer costs no allocation: the game logs on touches and points.
void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // One place is kept for the newline.
    const int n = std::vsnprintf(buffer, sizeof buffer - 1, format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer - 1) {
        va_end(args);
        buffer[n] = '\n';
        emit(buffer, static_cast<size_t>(n), true);
        return;
    }
    std::string line = vformat(format, args);
    va_end(args);
    emit(line);
}

void androidLog(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    static const char* const kLetters = "??VDIWEF";
    char letter = (priority >= 0 && priority < 8) ? kLetters[priority] : '?';
    emit(std::string(1, letter) + "/" + (tag ? tag : "") + ": " + text);
}

LogCapture::LogCapture(bool quiet) : outer_(activeCapture), quiet_(quietOutput) {
    activeCapture = this;
    quietOutput = quiet || quietOutput;
}

LogCapture::~LogCapture() {
    activeCapture = outer_;
    quietOutput = quiet_;
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
