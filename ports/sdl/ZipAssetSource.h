// The assets/ folder inside an app package (a zip file), read with libzip: the desktop's stand-in
// for the phone's asset manager, so the game can play from the APK it ships in. Full paths are
// the package's own path, "/" and a name below assets/ ("/x/twinestep.apk/images/title.png"):
// install it together with FileUtils::setAssetRoot(package path).
#pragma once

#include <zip.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/AssetSource.h"

namespace desktop {

class ZipAssetSource : public engine::AssetSource {
  public:
    // Null, with `error` set, when the file is not a readable zip or holds no assets/.
    static std::unique_ptr<ZipAssetSource> open(const std::string& packagePath, std::string& error);
    ~ZipAssetSource() override;
    ZipAssetSource(const ZipAssetSource&) = delete;
    ZipAssetSource& operator=(const ZipAssetSource&) = delete;

    // The package's absolute path with its links resolved: the asset root to set.
    const std::string& getRoot() const { return root_; }
    size_t getFileCount() const { return files_.size(); }

    bool isFile(const std::string& path) const override;
    bool isInside(const std::string& path, const std::string& root) const override;
    bool read(const std::string& path, std::string& out, size_t maxBytes,
              std::string& error) const override;
    bool stamp(const std::string& path, engine::AssetStamp& out) const override;

    // No entry bigger than this is read: the sizes come from the file.
    static constexpr uint64_t kMaxEntryBytes = 256ull << 20;

  private:
    struct Entry {
        zip_uint64_t index;
        zip_uint64_t size;
        zip_uint32_t crc;
    };
    ZipAssetSource(zip_t* archive, std::string root) : archive_(archive), root_(std::move(root)) {}
    // The name below assets/ a full path stands for; false when the path is not below the root.
    bool nameOf(const std::string& path, std::string& name) const;
    const Entry* find(const std::string& path) const;

    zip_t* archive_;
    std::string root_;
    std::map<std::string, Entry> files_;
    std::set<std::string> folders_;
    // libzip's archive is not to be read from two threads at once.
    mutable std::mutex mutex_;
};

}  // namespace desktop
