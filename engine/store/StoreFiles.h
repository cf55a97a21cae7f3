// File steps of the settings store that SQLite does not take for it: looking at what lies at a
// path without blocking, folders, copies, the real path behind links, folder syncs, and the names
// a damaged store's files are moved aside to.
#pragma once

#include <string>

namespace engine {
namespace storefiles {

enum class FileKind { Missing, Regular, Other, Unknown };

struct FileLook {
    FileKind kind = FileKind::Unknown;
    long long size = 0;
    bool databaseHeader = false;  // starts as every SQLite database does
    int error = 0;
};

// Opens without blocking (a FIFO would block a plain open for ever) and looks at what is there.
FileLook lookAt(const std::string& path);
// What a path that is not a regular file is, for a log line ("a FIFO", "a folder", ...).
const char* describeKind(const std::string& path);
// Whether anything, even a dangling link, has the name.
bool pathExists(const std::string& path);

// mkdir -p; false (errno set) when some part cannot be made.
bool makeDirectories(const std::string& path);

// Copies a regular file to a new one; false when it is not one or the copy could not be made whole.
bool copyRegularFile(const std::string& from, const std::string& to);

// SQLite's URI form of a file path: every byte outside the unreserved set is percent-encoded, so
// that '?', '#' and '%' in a folder name stay part of the path.
std::string fileUri(const std::string& path);

// The file a path names once every symbolic link on its last part is followed, as SQLite does
// when it opens it (its log and index sit beside that file). The path itself when it is no link.
std::string resolveLinks(const std::string& path);

// So that the folder's entries (a new, renamed or removed file) survive a power cut. False when
// the folder could not be synced.
bool syncFolder(const std::string& folder);

// The name a damaged store at `path` is kept under: "<path>.corrupt-N" with the smallest N whose
// name is free, and whose "-wal" is free too when `withLog` (the store still has a log to move
// with it). "" when no name is free.
std::string asideName(const std::string& path, bool withLog);

}  // namespace storefiles
}  // namespace engine
