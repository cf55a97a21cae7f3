// The game's assets in a folder of a test's own, so that it may bring its own stage table. They
// are copied (hard links when the folder is on the same disk), not linked: the game refuses any
// file that a link leads out of its asset folder.
#pragma once

#include <filesystem>
#include <system_error>

namespace testsupport {

// Fills `to` (an existing folder) with every folder of the game's assets but "data"; with
// `withData` also the files of "data". False when a file could not be copied.
inline bool copyGameAssets(const std::filesystem::path& to, bool withData) {
    namespace fs = std::filesystem;
    const fs::path real = fs::path(TWINESTEP_SOURCE_DIR) / "assets";
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(real, failed)) {
        if (entry.path().filename() == "data" && !withData) continue;
        const fs::path target = to / entry.path().filename();
        std::error_code linkFailed;
        fs::copy(entry.path(), target,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, linkFailed);
        if (linkFailed) {
            fs::remove_all(target, linkFailed);
            fs::copy(entry.path(), target, fs::copy_options::recursive, failed);
            if (failed) return false;
        }
    }
    if (!withData) fs::create_directory(to / "data", failed);
    return !failed;
}

}  // namespace testsupport
