// Where the bytes of the assets come from. File lookups (FileUtils) answer full paths, the asset
// root followed by "/" and a name below it; every read of an asset goes through the installed
// source with such a path. A folder on disk is the default (FolderAssetSource); the desktop can
// read the assets/ of an app package instead, as the phone's asset manager serves them.
// Reads may come from several threads at once (images decode side by side).
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// What tells a changed file: its size and a time or checksum that moves when it is rewritten,
// and which file the path now leads to (a folder's device and inode, a package's entry), so a
// file swapped for another, or for a link, reads as changed.
struct AssetStamp {
    long long size = -1;
    long long version = -1;
    unsigned long long device = 0;
    unsigned long long node = 0;
    bool operator==(const AssetStamp& o) const {
        return size == o.size && version == o.version && device == o.device && node == o.node;
    }
};

class AssetSource {
  public:
    virtual ~AssetSource();
    // Whether `path` is a file this source can read.
    virtual bool isFile(const std::string& path) const = 0;
    // Whether `path`, with every link resolved, is a file or folder inside `root`.
    virtual bool isInside(const std::string& path, const std::string& root) const = 0;
    // At most `maxBytes` of the file, from its start; false with `error` set when it cannot.
    virtual bool read(const std::string& path, std::string& out, size_t maxBytes,
                      std::string& error) const = 0;
    virtual bool stamp(const std::string& path, AssetStamp& out) const = 0;
};

}  // namespace engine
