// Points standard error at /dev/null while alive: the game's debug log lines are still written,
// as in the game, and so paid for, but none is printed among the figures.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/Log.h"

namespace benchsupport {

class QuietStderr {
  public:
    QuietStderr() {
        engine::flushLog();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        engine::flushLog();
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace benchsupport
