// Files that failed to load, remembered by path with their size and modification time, so a
// broken asset (a font of 0 bytes, say) is reported once and not read again until it changes,
// however many labels ask for it.
#pragma once

#include <map>
#include <string>

namespace engine {

class UnreadableFiles {
  public:
    // True when `path` failed before and is the same file still.
    bool isKnown(const std::string& path) const;
    // Notes that `path` failed as it is now.
    void remember(const std::string& path);

  private:
    struct Stamp {
        long long size = -1;
        long long modifiedNs = -1;
        bool operator==(const Stamp& o) const {
            return size == o.size && modifiedNs == o.modifiedNs;
        }
    };
    static Stamp stampOf(const std::string& path);

    std::map<std::string, Stamp> failed_;
};

}  // namespace engine
