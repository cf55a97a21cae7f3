#include "engine/store/StoreFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/FileUtils.h"

namespace engine {
namespace storefiles {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links
constexpr int kMaxCorruptNames = 1000;

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return current;
        target[n] = '\0';
        if (target[0] == '/') {
            current = target;
        } else {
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
        if (!exists(candidate) && !(withLog && exists(candidate + "-wal"))) return candidate;
    }
    return "";
}

}  // namespace storefiles
}  // namespace engine
