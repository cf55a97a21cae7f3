#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {

LogCapture* activeCapture = nullptr;
bool quietOutput = false;

void emit(const std::string& line) {
    if (activeCapture) activeCapture->add(line);
    if (!quietOutput) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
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

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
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

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

int LogCapture::count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
