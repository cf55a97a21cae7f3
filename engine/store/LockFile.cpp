#include "engine/store/LockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace engine {
namespace store {

bool LockFile::take(const std::string& storePath) {
    if (mayWrite()) return true;
    const std::string lockPath = storePath + ".lock";
    const int fd = ::open(lockPath.c_str(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        // No other game can hold a lock that cannot be made either: writing on under SQLite's own
        // lock keeps every change durable, and each write still takes in what another game
        // committed first.
        if (!toldNoLockFile_) {
            toldNoLockFile_ = true;
            log("SettingsStore: its lock file %s cannot be made: %s; writing through SQLite's own "
                "locking",
                lockPath.c_str(), why.c_str());
        }
        withoutLockFile_ = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        problem_ = "another game is using it";
        ::close(fd);
        if (!toldOtherWriter_) {
            toldOtherWriter_ = true;
            log("SettingsStore: another game is using %s; this one's changes are kept in memory "
                "and saved once that game ends",
                storePath.c_str());
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void LockFile::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    withoutLockFile_ = false;
}

void LockFile::forgetTold() {
    toldOtherWriter_ = false;
    toldNoLockFile_ = false;
}

}  // namespace store
}  // namespace engine
