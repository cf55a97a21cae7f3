// The checks and the rescue of a damaged store. A file SQLite calls corrupt or not a database is
// rescued: every row that can still be read is written, whole and synced, to "<file>.rescue", and
// only then is the damaged file (with its log) renamed to "<file>.corrupt-N" and the rescue put in
// its place, each step synced before the next. A crash at any step leaves either the damaged file
// untouched or a whole rescue beside it, which the next open finishes.
#pragma once

#include <string>

#include "engine/store/StoreRows.h"

namespace engine {
namespace store {

// The corruption text of a file that does not start as an SQLite database does.
constexpr char kNotADatabase[] = "not an SQLite database";

// Runs "PRAGMA quick_check"; `verdict` gets its first line ("ok" for a sound file). False when
// the check could not run.
bool quickCheck(sqlite3* db, std::string& verdict);

// The rows of a damaged file that can still be read.
StoredValues salvageRows(const std::string& path, int busyTimeoutMs);

// Whether a rescue of the store whose real file is `target` was interrupted after its rescued
// file was whole.
bool hasInterruptedRescue(const std::string& target);

// The crash-safe rescue of a damaged file at `target` (the store's real path): its readable rows
// are written beside it as a whole file, which then takes its place. Each answers false with
// `why` when a step failed. `aside` gets the damaged file's new name ("" when it was already gone).
bool writeRescue(const std::string& target, const StoredValues& rows, std::string& why);
bool finishRescue(const std::string& target, std::string& aside, std::string& why);

}  // namespace store
}  // namespace engine
