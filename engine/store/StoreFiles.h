// File steps of the settings store that SQLite does not take for it: the real path behind links,
// folder syncs, and the moves of a damaged store's files aside.
#pragma once

#include <string>

namespace engine {
namespace storefiles {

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
