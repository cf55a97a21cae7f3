// A scratch folder the shared asset lookup reads from while a test runs: point() keeps the root
// and search paths the lookup had and takes this folder on the search paths given; restore() (also
// run when the folder goes) puts them back.
#pragma once

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "support/ScratchDir.h"

namespace testsupport {

class ScratchAssetRoot : public ScratchDir {
  public:
    ScratchAssetRoot() = default;
    ~ScratchAssetRoot() { restore(); }

    void point(const std::vector<std::string>& searchPaths) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        if (!pointed_) {
            savedRoot_ = files.getAssetRoot();
            savedPaths_ = files.getSearchPaths();
            pointed_ = true;
        }
        files.setAssetRoot(path());
        files.setSearchPaths(searchPaths);
    }
    void restore() {
        if (!pointed_) return;
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        pointed_ = false;
    }

  private:
    bool pointed_ = false;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace testsupport
