/*
 * Turns relative asset names into full paths below one root and reads the files through an asset
 * source. A lookup refuses names that could climb out, tries the remembered answer, then walks the
 * search folders in order and ends with the root itself. Remembered answers depend on the source,
 * the root and the search paths, so the setters for these empty them. The property list getters
 * chain lookup, parsing and a check of the root type, giving an empty container on failure.
 */
#include "engine/FileUtils.h"

#include <limits.h>
#include <stdlib.h>

#include "engine/FolderAssetSource.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {
namespace {

// Why a name may not be used below a folder, or nullptr when it may.
const char* reasonToRefuse(const std::string& name) {
    if (name.empty()) return "it is empty";
    // The C file calls stop at a NUL, so the path opened would be shorter than the name checked
    // here.
    if (name.find('\0') != std::string::npos) return "it holds a NUL byte";
    if (name[0] == '/') return "it is an absolute path";
    size_t start = 0;
    // Looks at whole components only: "a/.." yields "a" and then "..", and is refused, while
    // "a..b" is one component and passes. After a trailing slash start equals the size, which
    // gives a last empty component and ends the loop.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return "it has a \"..\" component";
        start = slash + 1;
    }
    return nullptr;
}

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    // Keeps the slash single. An empty search folder relies on this: "/data" joined with "" gives
    // "/data/", and joining "a.png" to that gives "/data/a.png".
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// A lone "/" is kept, so the file system root does not turn into an empty path.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The path with every link and "." or ".." resolved, or "" when it does not exist.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.empty() ? "." : path.c_str(), buffer) ? std::string(buffer) : "";
}

// At most this much of a name from a data file goes into a log line.
constexpr size_t kQuotedNameBytes = 80;

std::string quoted(const std::string& name) {
    if (name.size() <= kQuotedNameBytes) return name;
    return name.substr(0, kQuotedNameBytes) + "...";
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : source_(std::make_unique<FolderAssetSource>()) {}

void FileUtils::setAssetSource(std::unique_ptr<AssetSource> source) {
    found_.clear();
    // Null falls back to a folder source, so source_ can be used without a check in the other
    // methods.
    source_ = source ? std::move(source) : std::make_unique<FolderAssetSource>();
}

void FileUtils::setAssetRoot(const std::string& root) {
    found_.clear();
    const std::string real = resolved(root);
    // A folder that is not there yet is still made absolute, so lookups stay put if the working
    // folder changes.
    root_ = real.empty() ? withoutTrailingSlashes(root) : real;
    // A missing "res" with the working folder "/app" becomes "/app/res".
    if (real.empty() && !root_.empty() && root_[0] != '/') {
        const std::string here = resolved(".");
        if (!here.empty()) root_ = join(here, root_);
    }
}

bool FileUtils::isInsideAssetRoot(const std::string& path) const {
    return source_->isInside(path, root_);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    found_.clear();
    searchPaths_.clear();
    for (const std::string& path : paths) {
        std::string folder = withoutTrailingSlashes(path);
        if (folder.empty() || folder == ".") {
            searchPaths_.push_back("");
            continue;
        }
        if (const char* reason = reasonToRefuse(folder)) {
            log("FileUtils: search path \"%s\" refused: %s", quoted(path).c_str(), reason);
            continue;
        }
        searchPaths_.push_back(folder);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (const char* reason = reasonToRefuse(name)) {
        log("FileUtils: file name \"%s\" refused: %s", quoted(name).c_str(), reason);
        return "";
    }
    auto known = found_.find(name);
    if (known != found_.end()) {
        const FoundFile& file = known->second;
        AssetStamp now;
        // The stamp decides whether the remembered path still holds the same file. A file added
        // later to an earlier search folder goes unnoticed while this entry stands.
        if (source_->stamp(file.path, now) && now == file.stamp) return file.path;
        found_.erase(known);
    }
    auto inside = [&](const std::string& candidate) {
        if (isInsideAssetRoot(candidate)) {
            rememberFound(name, candidate);
            return true;
        }
        log("FileUtils: %s leads out of the asset folder %s; refused", candidate.c_str(),
            root_.c_str());
        return false;
    };
    for (const std::string& folder : searchPaths_) {
        std::string candidate = join(join(root_, folder), name);
        // The first regular file decides: when it lies outside the root, the lookup fails instead
        // of trying later folders.
        if (source_->isFile(candidate)) return inside(candidate) ? candidate : "";
    }
    std::string candidate = join(root_, name);
    return source_->isFile(candidate) && inside(candidate) ? candidate : "";
}

void FileUtils::rememberFound(const std::string& name, const std::string& path) const {
    AssetStamp stamp;
    // The file may vanish between the lookup and this call; the path is still returned, only not
    // remembered.
    if (!source_->stamp(path, stamp)) return;
    // A full map is dropped whole: the 257th name becomes its only entry, and the others are
    // searched for again when next asked.
    if (found_.size() >= kMaxFoundNames) found_.clear();
    found_[name] = FoundFile{path, stamp};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::readFile(const std::string& name, std::string& out) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: %s not found on the search paths", name.c_str());
        return false;
    }
    return readFileAtPath(path, out);
}

bool FileUtils::readFileAtPath(const std::string& path, std::string& out, bool logFailure,
                               size_t maxBytes) {
    std::string error;
    if (getInstance().source_->read(path, out, maxBytes, error)) return true;
    if (logFailure) log("FileUtils: %s", error.c_str());
    return false;
}

bool FileUtils::stampAtPath(const std::string& path, AssetStamp& out) {
    return getInstance().source_->stamp(path, out);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: %s not found on the search paths", name.c_str());
        return {};
    }
    PlistResult result = readPlistFile(path);
    // An error gives an empty vector, which callers cannot tell from an empty array.
    if (result.error != PlistError::None) return {};
    if (result.root.getType() != Value::Type::Array) {
        log("FileUtils: %s: the root of the property list is not an array", path.c_str());
        return {};
    }
    return result.root.asValueVector();
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: %s not found on the search paths", name.c_str());
        return {};
    }
    PlistResult result = readPlistFile(path);
    if (result.error != PlistError::None) return {};
    if (result.root.getType() != Value::Type::Dictionary) {
        log("FileUtils: %s: the root of the property list is not a dictionary", path.c_str());
        return {};
    }
    return result.root.asValueMap();
}

std::string FileUtils::joinInside(const std::string& directory, const std::string& name) {
    // Only the name is checked, as text; the directory is taken as given and links are not
    // followed.
    if (const char* reason = reasonToRefuse(name)) {
        log("FileUtils: file name \"%s\" refused: %s", quoted(name).c_str(), reason);
        return "";
    }
    return join(directory, name);
}

// "a/b.png" gives "a", "/b.png" gives "/" and "b.png" gives "", which joinInside turns back into a
// bare name.
std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace engine
