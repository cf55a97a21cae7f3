#include "engine/Log.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

LogCapture* activeCapture = nullptr;
bool quietOutput = false;

// Lines waiting for flushLog. Big enough for a frame's lines many times over.
constexpr size_t kPendingCapacity = 16 * 1024;
char pending[kPendingCapacity];
size_t pendingLength = 0;
std::mutex pendingMutex;
// Once the process has begun to exit, lines are written at once: nothing flushes after that.
bool exiting = false;

constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kCrashSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
struct sigaction previousActions[kCrashSignalCount];

// Only async-signal-safe calls: this also runs in the crash handler.
void writeAll(const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
}

// Callers hold pendingMutex (or are the crash handler, which cannot wait for it).
void writePending() {
    const size_t length = pendingLength;
    pendingLength = 0;
    writeAll(pending, length);
}

void flushOnCrash(int signal, siginfo_t* info, void*) {
    writePending();
    for (size_t i = 0; i < kCrashSignalCount; ++i)
        if (kCrashSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    // A fault of an instruction comes again when the handler returns and reaches the previous
    // handler with its own address; an abort or a signal sent by someone is raised again.
    if (signal == SIGABRT || !info || info->si_code <= 0) ::raise(signal);
}

void flushAtExit() {
    std::lock_guard<std::mutex> lock(pendingMutex);
    writePending();
    exiting = true;
}

void installFlushHooks() {
    std::atexit(flushAtExit);
    // A child must not write its parent's lines a second time.
    ::pthread_atfork(flushLog, nullptr, nullptr);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = flushOnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCrashSignalCount; ++i)
        ::sigaction(kCrashSignals[i], &action, &previousActions[i]);
}

// `length` characters of `line`, followed in its buffer by a newline when `newlineFollows`.
// A capture gets its own copy.
void emit(const char* line, size_t length, bool newlineFollows) {
    if (activeCapture) activeCapture->add(std::string(line, length));
    if (quietOutput) return;
    static const bool hooksInstalled = (installFlushHooks(), true);
    (void)hooksInstalled;
    std::lock_guard<std::mutex> lock(pendingMutex);
    if (pendingLength + length + 1 > kPendingCapacity) writePending();
    if (exiting || length + 1 > kPendingCapacity) {
        if (newlineFollows) {
            writeAll(line, length + 1);
            return;
        }
        writeAll(line, length);
        writeAll("\n", 1);
        return;
    }
    std::memcpy(pending + pendingLength, line, length);
    pending[pendingLength + length] = '\n';
    pendingLength += length + 1;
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

void logLine(const char* text, size_t length) {
    emit(text, length, false);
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

void flushLog() {
    std::lock_guard<std::mutex> lock(pendingMutex);
    writePending();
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
