// Reading a store file that cannot be opened for writing (locked by another program, a full disk
// that leaves no room for its log's index), without writing or locking it: the file alone is read
// in place when its log has no frames; otherwise the file and its log are copied to a private
// folder and read there, where SQLite may build the log's index.
#pragma once

#include <string>

#include "engine/store/StoreRows.h"

namespace engine {
namespace store {

// The rows of the store at `path` when they could be read whole and the file is sound; logs how
// it was read.
bool readSnapshot(const std::string& path, StoredValues& rows);

// The template (for mkdtemp) of the private folder a copy is read in: under $TMPDIR (else /tmp),
// named after the running app ("<name>-store-XXXXXX"), or "settings-store-XXXXXX" while no app
// has told its name.
std::string privateCopyFolderTemplate();

}  // namespace store
}  // namespace engine
