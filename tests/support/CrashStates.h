// The states a power cut can leave from a recorded session (FileOpLog): for a cut after any
// operation, each file holds what it held at its last sync plus any subset of its later writes
// (applied in order, so later ones may land without earlier ones), the last of them possibly torn
// at a 512-byte sector; the folder's entries hold what they held at the folder's last sync plus
// any subset of the later changes. What a SIGKILL leaves (everything written) is one of them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/FileOpLog.h"

namespace testsupport {

// The folder's files in one state: name -> content.
using FolderState = std::map<std::string, std::string>;

struct CrashState {
    size_t cut = 0;   // the operations before it happened
    std::string how;  // which writes and entries made it, for a failure message
    FolderState files;
};

struct CrashStateOptions {
    int randomPerCut = 4;        // random subsets per cut, beside the fixed ones
    int everySubsetUpTo = 6;     // every subset where a cut has at most this many unsynced changes
    bool dropFileSyncs = false;  // self-check: as if no file sync had been asked for
    bool dropFolderSyncs = false;  // self-check: as if no folder sync had been asked for
    std::string onlySyncsOf;       // with dropFileSyncs: drop only the syncs of this file name
    unsigned seed = 1;
};

// Calls `visit` once for each distinct state; answers how many states were built (with repeats).
size_t forEachCrashState(const FileOpLog& log, const CrashStateOptions& options,
                         const std::function<void(const CrashState&)>& visit);

}  // namespace testsupport
