// Assets as plain files below a folder: full paths are file-system paths.
#pragma once

#include "engine/AssetSource.h"

namespace engine {

class FolderAssetSource : public AssetSource {
  public:
    bool isFile(const std::string& path) const override;
    bool isInside(const std::string& path, const std::string& root) const override;
    bool read(const std::string& path, std::string& out, size_t maxBytes,
              std::string& error) const override;
    bool stamp(const std::string& path, AssetStamp& out) const override;
};

}  // namespace engine
