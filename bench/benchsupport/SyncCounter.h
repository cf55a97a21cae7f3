// Counts every sync of the process, SQLite's included: it replaces fsync and fdatasync (the
// benchmark exports its symbols, so the shared libraries' calls land here), so exactly one source
// file of a benchmark executable includes it.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace benchsupport {
std::atomic<long> syncCount{0};
}  // namespace benchsupport

extern "C" int fsync(int fd) {
    ++benchsupport::syncCount;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    ++benchsupport::syncCount;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
