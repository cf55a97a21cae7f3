/*
 * Clamps numbers read from the saved progress into the range their kind allows. The public range
 * functions differ only in their limits and all end in clamped, which shares one process-wide set
 * of already logged item names with forgetLoggedItems.
 */
#include "progress/SavedRange.h"

#include <set>
#include <string>

#include "engine/Log.h"

namespace {

std::set<std::string>& loggedItems() {
    static std::set<std::string> items;
    return items;
}

}  // namespace

int SavedRange::totalStages(int stored) {
    return clamped(stored, kMinTotalStages, kMaxTotalStages, "TotalStages", 0);
}

int SavedRange::skin(int stored, const char* item, int stageId) {
    return clamped(stored, kFirstSkin, kLastSkin, item, stageId);
}

int SavedRange::count(int stored, const char* item, int stageId) {
    return clamped(stored, 0, kMaxCount, item, stageId);
}

int SavedRange::score(int stored, const char* item, int stageId) {
    return clamped(stored, 0, kMaxCount, item, stageId);
}

int SavedRange::saturatingAdd(int counter, int amount) {
    if (amount <= 0) return counter;
    // Subtracting from the limit keeps the check itself from overflowing: INT_MAX - 3 plus 5 is
    // caught because INT_MAX - 3 is greater than INT_MAX - 5.
    return counter > kMaxCount - amount ? kMaxCount : counter + amount;
}

void SavedRange::forgetLoggedItems() {
    loggedItems().clear();
}

int SavedRange::clamped(int stored, int least, int most, const char* item, int stageId) {
    if (stored >= least && stored <= most) return stored;
    const int used = stored < least ? least : most;
    // The set holds the raw item text with "%d" unfilled, so "ClearCount_%d" is one item for all
    // stages.
    if (loggedItems().insert(item).second) {
        // Named as the key it was read from, without the prefix: "ClearCount_12".
        std::string key = item;
        const size_t placeholder = key.find("%d");
        if (placeholder != std::string::npos) key.replace(placeholder, 2, std::to_string(stageId));
        engine::log("saved %s is %d, outside %d to %d; %d is used", key.c_str(), stored, least,
                    most, used);
    }
    return used;
}
