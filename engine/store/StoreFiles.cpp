/*
 * Looks at, copies, names and syncs files through plain POSIX calls. The functions share no state
 * and report failure through what they return. The two that read file contents open the path first
 * and then ask the descriptor what it is, so the file judged is the file read even if the name is
 * changed in between.
 */
#include "engine/store/StoreFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/FileUtils.h"

namespace engine {
namespace storefiles {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links
constexpr int kMaxCorruptNames = 1000;
constexpr size_t kHeaderSize = 16;

bool isDirectory(const std::string& path) {
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FileLook lookAt(const std::string& path) {
    FileLook look;
    // O_NOCTTY keeps a terminal at this path from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        look.error = errno;
        // A dangling link also gives ENOENT and so counts as Missing. A file that may not be read
        // is Unknown, with EACCES in `error`.
        look.kind = errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
        return look;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        look.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        look.kind = FileKind::Other;
    } else {
        look.kind = FileKind::Regular;
        look.size = static_cast<long long>(info.st_size);
        static const char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
        char start[kHeaderSize] = {};
        const ssize_t n = ::pread(fd, start, sizeof start, 0);
        // A file shorter than 16 bytes gives a short read and so has no header; an empty one reads
        // 0 bytes.
        look.databaseHeader =
            n == static_cast<ssize_t>(kHeaderSize) && std::memcmp(start, kHeader, kHeaderSize) == 0;
    }
    ::close(fd);
    return look;
}

const char* describeKind(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return "not a regular file";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a regular file";
}

bool pathExists(const std::string& path) {
    struct stat info;
    // lstat looks at the link itself, so a link to nothing still occupies its name.
    return ::lstat(path.c_str(), &info) == 0;
}

bool makeDirectories(const std::string& path) {
    if (path.empty() || isDirectory(path)) return true;
    // Searching from 1 skips the slash of an absolute path. "/a/b" is made as "/a", then "/a/b",
    // where no further slash is found and substr takes the whole path.
    size_t slash = path.find('/', 1);
    while (true) {
        std::string part = path.substr(0, slash);
        // EEXIST is no failure yet: the folder may be there already or have just been made by
        // another process. The check below tells it from a file in the way.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (!isDirectory(part)) {
            errno = ENOTDIR;
            return false;
        }
        if (slash == std::string::npos) return true;
        slash = path.find('/', slash + 1);
    }
}

bool copyRegularFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info;
    bool ok = ::fstat(in, &info) == 0 && S_ISREG(info.st_mode);
    // O_EXCL refuses a name that is taken, even by a link, so no existing file is overwritten.
    const int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    ok = ok && out >= 0;
    char buffer[1 << 15];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read keeps `ok` true and is tried again; any other error ends the
            // loop.
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < n;) {
            // A write may take only part of the buffer. Of 32768 bytes with 20000 taken, the next
            // round writes 12768 from offset 20000.
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
    }
    // close comes first in the condition so that it runs after a failure too, and its own error
    // counts because some file systems report a failed write only there. An incomplete copy stays
    // on disk for the caller to remove.
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
}

std::string fileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Unsigned, so that a byte above 127 gives a valid index into kHex. A space, 0x20, becomes
    // "%20".
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::string resolveLinks(const std::string& path) {
    std::string current = path;
    // The limit ends a loop of links; the path reached by then is returned.
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        // readlink adds no NUL, so one byte is kept free for it.
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
            // A relative target counts from the link's own folder: "data/s" pointing to "real/x"
            // becomes "data/real/x".
            const std::string folder = FileUtils::directoryOf(current);
            current = (folder.empty() ? std::string() : folder + "/") + target;
        }
    }
    return current;
}

bool syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string asideName(const std::string& path, bool withLog) {
    for (int n = 1; n <= kMaxCorruptNames; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        // A free name whose "-wal" is taken is passed over, since renaming a log onto it would
        // replace the one kept there.
        if (!pathExists(candidate) && !(withLog && pathExists(candidate + "-wal")))
            return candidate;
    }
    return "";
}

}  // namespace storefiles
}  // namespace engine
