// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class ScratchDir {
  public:
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp fills in the X's in place, so pattern becomes the real name; on failure path_
        // stays empty and the destructor removes nothing.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/twinestep-test-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // FTW_DEPTH visits contents before their folder, which must be empty to be removed;
        // FTW_PHYS keeps the walk from following links out of the folder.
        if (!path_.empty()) ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    // A copy would remove the same folder a second time.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Writes `bytes` to `name` below the folder, making the folders on the way.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string full = file(name);
        // The search starts beyond the scratch folder's own path: "a/b/c.txt" makes a, then a/b.
        // Folders already there just make mkdir fail, which is ignored.
        for (size_t slash = full.find('/', path_.size() + 1); slash != std::string::npos;
             slash = full.find('/', slash + 1))
            ::mkdir(full.substr(0, slash).c_str(), 0700);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out << bytes;
        return full;
    }

  private:
    static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
        std::remove(path);
        return 0;
    }

    std::string path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline bool pathExists(const std::string& path) {
    struct stat info;
    // lstat looks at the link itself, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace testsupport
