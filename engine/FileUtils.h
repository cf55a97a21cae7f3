// Asset lookup: an asset root and an ordered list of search paths below it. A relative name is
// looked up in each search path in order, then in the root itself. The files themselves are
// reached through one asset source (engine/AssetSource.h): a folder unless another is installed.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AssetSource.h"
#include "engine/Value.h"

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();
    FileUtils();

    // Every lookup and read goes through `source` from now on; null goes back to a folder.
    // Installed before anything is loaded, since loaded assets keep the paths it answered.
    void setAssetSource(std::unique_ptr<AssetSource> source);
    const AssetSource& getAssetSource() const { return *source_; }

    // Taken as an absolute path with its links resolved, once, so later lookups do not depend on
    // the working folder and can tell whether a file lies inside it.
    void setAssetRoot(const std::string& root);
    const std::string& getAssetRoot() const { return root_; }
    // Replaces the earlier list. Folders are relative to the root ("" or "." is the root itself);
    // one that would leave it is dropped with a log line.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Full path of an existing regular file, or "" when none is found. Names that could leave the
    // asset root (an absolute path, a ".." component, a NUL byte) are refused with a log line, and
    // so is a file that a link leads out of the root. A name found once is answered from memory
    // while its file is still the same one (a stat, no walk through the links) and the root and
    // search paths are unchanged.
    std::string fullPathForFilename(const std::string& name) const;
    // Whether `path`, with every link resolved, is an existing file or folder inside the root.
    bool isInsideAssetRoot(const std::string& path) const;
    bool isFileExist(const std::string& name) const;
    // Reads a whole asset; false (and a log line) when missing or unreadable.
    bool readFile(const std::string& name, std::string& out) const;
    // Reads a file by the full path a lookup answered (at most `maxBytes` of its start), through
    // the installed source; false, with a log line unless `logFailure` is off, when it cannot.
    static bool readFileAtPath(const std::string& path, std::string& out, bool logFailure = true,
                               size_t maxBytes = static_cast<size_t>(-1));
    // What tells whether the file at a full path changed; false when it is not there.
    static bool stampAtPath(const std::string& path, AssetStamp& out);

    // Property lists: the root array or dictionary, empty (with a log line naming the file) when
    // the file is missing, binary or malformed.
    ValueVector getValueVectorFromFile(const std::string& name) const;
    ValueMap getValueMapFromFile(const std::string& name) const;

    // Joins a directory and a name that came from a data file (a sheet's texture, a font's page),
    // refusing names with ".." components or absolute paths; "" when refused.
    static std::string joinInside(const std::string& directory, const std::string& name);
    static std::string directoryOf(const std::string& path);

  private:
    std::unique_ptr<AssetSource> source_;
    // The file a name led to, told apart from another at that path by its stamp.
    struct FoundFile {
        std::string path;
        AssetStamp stamp;
    };
    static constexpr size_t kMaxFoundNames = 256;
    void rememberFound(const std::string& name, const std::string& path) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, FoundFile> found_;
};

}  // namespace engine
