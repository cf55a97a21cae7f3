#include "engine/UnreadableFiles.h"

#include <sys/stat.h>

namespace engine {

UnreadableFiles::Stamp UnreadableFiles::stampOf(const std::string& path) {
    Stamp stamp;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return stamp;  // a missing file has a stamp too
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL +
                       static_cast<long long>(info.st_mtim.tv_nsec);
    return stamp;
}

bool UnreadableFiles::isKnown(const std::string& path) const {
    auto it = failed_.find(path);
    return it != failed_.end() && it->second == stampOf(path);
}

void UnreadableFiles::remember(const std::string& path) {
    failed_[path] = stampOf(path);
}

}  // namespace engine
