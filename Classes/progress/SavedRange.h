// The ranges the game accepts for values read back from the saved progress. The store is a file
// on the device that can hold anything (a broken write, an edit, another version), so whoever
// uses a stored number passes it through here first: a value outside its range is clamped into
// it, and the first such value of each item is logged (later ones of that item are not, so a
// grid of broken stages logs one line, not thousands).
//
// Ranges:
// - stage total: 70 (the first list) to kMaxTotalStages; the list stops growing there;
// - stage ids: 1 to kMaxTotalStages;
// - skin ids: 0 to 9;
// - counts (clears, plays, launches) and scores (best, total): 0 to INT_MAX; they saturate
//   at INT_MAX instead of overflowing.
#pragma once

#include <climits>

class SavedRange {
  public:
    SavedRange() = delete;

    static constexpr int kMinTotalStages = 70;
    // Far beyond any real progress (the list grows by 40 per 41 clears), small enough that the
    // stage select builds its grid in well under a second.
    static constexpr int kMaxTotalStages = 10000;
    static constexpr int kFirstStageId = 1;
    static constexpr int kLastStageId = kMaxTotalStages;
    static constexpr int kFirstSkin = 0;
    static constexpr int kLastSkin = 9;
    static constexpr int kMaxCount = INT_MAX;

    // `item` names the stored item in the log line ("TotalStages", "ClearCount_%d"); `stageId` is
    // filled into a per-stage item's name.
    static int totalStages(int stored);
    static int skin(int stored, const char* item, int stageId = 0);
    static int count(int stored, const char* item, int stageId = 0);
    static int score(int stored, const char* item, int stageId = 0);

    // counter + amount for a count or score in its range and amount >= 0, stopping at INT_MAX.
    static int saturatingAdd(int counter, int amount);

    // Logs the next out-of-range value of every item again (each test starts afresh).
    static void forgetLoggedItems();

  private:
    static int clamped(int stored, int least, int most, const char* item, int stageId);
};
