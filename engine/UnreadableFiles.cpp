#include "engine/UnreadableFiles.h"

#include "engine/AssetSource.h"
#include "engine/FileUtils.h"

namespace engine {

UnreadableFiles::Stamp UnreadableFiles::stampOf(const std::string& path) {
    // Through the asset source, which may be an app package; a missing file has a stamp too.
    Stamp stamp;
    AssetStamp asset;
    if (!FileUtils::stampAtPath(path, asset)) return stamp;
    stamp.size = asset.size;
    stamp.modifiedNs = asset.version;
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
