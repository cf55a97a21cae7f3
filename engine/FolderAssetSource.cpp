/*
 * Answers the asset questions straight from the file system: stat for kind and identity, realpath
 * for confinement, stdio for contents. The methods keep nothing between calls, so each answer
 * reflects the disk at that moment. Failures come back as false, and read also fills an error
 * text.
 */
#include "engine/FolderAssetSource.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// The path with every link and "." or ".." resolved, or "" when it does not exist.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.empty() ? "." : path.c_str(), buffer) ? std::string(buffer) : "";
}

}  // namespace

AssetSource::~AssetSource() = default;

bool FolderAssetSource::isFile(const std::string& path) const {
    struct stat info;
    // stat follows links, so a link to a regular file counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderAssetSource::isInside(const std::string& path, const std::string& rootPath) const {
    const std::string real = resolved(path);
    const std::string root = resolved(rootPath);
    if (real.empty() || root.empty()) return false;
    if (root == "/") return true;
    // The slash check keeps a sibling out: with root "/data", "/database/x" shares the prefix but
    // has 'b' at index 5.
    return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                            real[root.size()] == '/');
}

bool FolderAssetSource::read(const std::string& path, std::string& out, size_t maxBytes,
                             std::string& error) const {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    char buffer[16384];
    size_t n;
    // With maxBytes 20000 the reads ask for 16384 and then 3616 bytes; a longer file is cut there
    // without an error.
    while (out.size() < maxBytes &&
           (n = std::fread(buffer, 1, std::min(sizeof buffer, maxBytes - out.size()), file)) > 0)
        out.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    // Saved first because fclose may overwrite errno.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = std::string("cannot read ") + path + ": " + std::strerror(readErrno);
        out.clear();
        return false;
    }
    return true;
}

bool FolderAssetSource::stamp(const std::string& path, AssetStamp& out) const {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    out.size = static_cast<long long>(info.st_size);
    out.device = static_cast<unsigned long long>(info.st_dev);
    out.node = static_cast<unsigned long long>(info.st_ino);
    // Nanoseconds in one number: 2 s and 5 ns give 2000000005.
    out.version = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                  static_cast<long long>(info.st_mtim.tv_nsec);
    return true;
}

}  // namespace engine
