/*
 * Serves the files under assets/ in a zip package as if the package were a folder at root_.
 * Opening it builds an index of normalised names once, and later lookups reduce a path to the same
 * form before searching that index, so both sides must go through componentsOf. Only read touches
 * the archive again, under a mutex; the other queries are answered from the index alone.
 */
#include "ports/sdl/ZipAssetSource.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace desktop {
namespace {

constexpr char kAssetFolder[] = "assets/";

// The components of a name, with "" and "." dropped; false when one is "..", so nothing names its
// way out of assets/ (in an entry of the package or in a looked-up path).
bool componentsOf(const std::string& name, std::vector<std::string>& parts) {
    parts.clear();
    size_t start = 0;
    // The bound includes size(), so an empty name or a trailing slash gives one last empty part,
    // which is dropped. "a//./b" becomes a, b.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        std::string part = name.substr(start, slash - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    return true;
}

std::string joined(const std::vector<std::string>& parts, size_t count) {
    std::string name;
    for (size_t i = 0; i < count; ++i) name += (i ? "/" : "") + parts[i];
    return name;
}

}  // namespace

std::unique_ptr<ZipAssetSource> ZipAssetSource::open(const std::string& packagePath,
                                                     std::string& error) {
    char real[PATH_MAX];
    if (!::realpath(packagePath.c_str(), real)) {
        error = "\"" + packagePath + "\" does not exist";
        return nullptr;
    }
    int code = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose structures disagree, before any entry is
    // indexed.
    zip_t* archive = zip_open(real, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error =
            "\"" + packagePath + "\" is not a readable zip file: " + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return nullptr;
    }
    std::unique_ptr<ZipAssetSource> source(new ZipAssetSource(archive, real));
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> parts;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        const auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME))
            continue;
        const std::string name = info.name;
        // The prefix test comes first, so back() is not reached with an empty name. Folder
        // entries, which end in a slash, are skipped.
        if (name.compare(0, sizeof kAssetFolder - 1, kAssetFolder) != 0 || name.back() == '/')
            continue;
        if (!componentsOf(name.substr(sizeof kAssetFolder - 1), parts) || parts.empty()) continue;
        // When two entries reduce to the same name, the later one replaces the earlier.
        source->files_[joined(parts, parts.size())] = Entry{index, info.size, info.crc};
        // Folders are derived from the file paths: assets/a/b/c.png adds "a" and "a/b". A folder
        // with no files in it is therefore unknown.
        for (size_t depth = 1; depth < parts.size(); ++depth)
            source->folders_.insert(joined(parts, depth));
    }
    if (source->files_.empty()) {
        error = "\"" + packagePath + "\" holds no assets/ folder";
        return nullptr;
    }
    return source;
}

ZipAssetSource::~ZipAssetSource() {
    // Closes the archive without writing anything back.
    zip_discard(archive_);
}

bool ZipAssetSource::nameOf(const std::string& path, std::string& name) const {
    if (path == root_) {
        name.clear();
        return true;
    }
    // The slash check keeps a sibling such as game.zip2/x from matching the root game.zip.
    if (path.size() <= root_.size() || path.compare(0, root_.size(), root_) != 0 ||
        path[root_.size()] != '/')
        return false;
    std::vector<std::string> parts;
    if (!componentsOf(path.substr(root_.size() + 1), parts)) return false;
    name = joined(parts, parts.size());
    return true;
}

const ZipAssetSource::Entry* ZipAssetSource::find(const std::string& path) const {
    std::string name;
    if (!nameOf(path, name)) return nullptr;
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

bool ZipAssetSource::isFile(const std::string& path) const {
    return find(path) != nullptr;
}

bool ZipAssetSource::isInside(const std::string& path, const std::string& root) const {
    std::string name;
    // Only this package's root is known here; the package holds no links.
    if (root != root_ || !nameOf(path, name)) return false;
    // An empty name is the root itself, which neither index lists.
    return name.empty() || files_.count(name) || folders_.count(name);
}

bool ZipAssetSource::read(const std::string& path, std::string& out, size_t maxBytes,
                          std::string& error) const {
    out.clear();
    const Entry* entry = find(path);
    if (!entry) {
        error = "cannot open " + path + ": not in the package";
        return false;
    }
    // Tested on the entry's full size before any memory is taken, so even a short read of an
    // oversized entry is refused.
    if (entry->size > kMaxEntryBytes) {
        error = "cannot read " + path + ": " + std::to_string(entry->size) +
                " bytes, more than an asset may hold";
        return false;
    }
    // A smaller maxBytes is not an error: 16 of a 1000-byte entry returns its first 16 bytes,
    // without the checksum test.
    const size_t wanted = std::min<uint64_t>(entry->size, maxBytes);
    // Entries share one archive handle, which libzip does not let threads use at once.
    std::lock_guard<std::mutex> lock(mutex_);
    zip_file_t* file = zip_fopen_index(archive_, entry->index, 0);
    if (!file) {
        error = "cannot open " + path + ": " + zip_strerror(archive_);
        return false;
    }
    out.resize(wanted);
    size_t got = 0;
    while (got < wanted) {
        const zip_int64_t n = zip_fread(file, &out[got], wanted - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // A whole read also checks the entry's checksum at its end.
    bool ok = got == wanted;
    if (ok && wanted == entry->size) {
        char extra;
        // Exactly 0 means a proper end; 1 would mean more data than the index states, and -1 a
        // failure such as a bad checksum. An empty entry skips the loop but still comes here.
        ok = zip_fread(file, &extra, 1) == 0;
    }
    // The message is taken before zip_fclose, which frees the handle it belongs to.
    if (!ok) error = "cannot read " + path + ": " + zip_file_strerror(file);
    zip_fclose(file);
    if (!ok) out.clear();
    return ok;
}

bool ZipAssetSource::stamp(const std::string& path, engine::AssetStamp& out) const {
    const Entry* entry = find(path);
    if (!entry) return false;
    out.size = static_cast<long long>(entry->size);
    // The checksum stands in for a version, so changed contents of equal size still give a
    // different stamp, barring a collision.
    out.version = static_cast<long long>(entry->crc);
    // Offset by one so that the first entry gets 1, not 0.
    out.node = static_cast<unsigned long long>(entry->index) + 1;
    return true;
}

}  // namespace desktop
