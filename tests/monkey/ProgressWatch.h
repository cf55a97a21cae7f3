// The saved progress must always make sense, whatever the player did: checked after every change
// of screen. For each stage offered (and a few past them): the skin unlocked lies in 0..9 and,
// unless a skin lock dialog of that stage was seen (a video may unlock up to the highest skin of
// any stage), at most its clear count; the chosen skin is one unlocked; a stage is playable only
// when it is stage 1, the stage before it was cleared, or its stage lock dialog was seen; the
// cleared mark matches the clear count; no stage has more clears than finished runs; the totals
// are the sums of the stages; the number of stages offered is 70 or more. Across checks nothing
// earned is ever lost: counts, unlocks, skins and totals never go down. And what the game holds in
// memory is what a fresh read of the store's file finds: every value has reached the disk.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ScreenProbe.h"

namespace monkey {

class ProgressWatch {
  public:
    // Stages checked past the number offered (a result's next button may go one past it).
    static constexpr int kStagesPastOffered = 10;
    static constexpr int kSkinCount = 10;
    static constexpr int kFewestStages = 70;

    // Remembers the dialogs that may unlock without a clear (call on every screen seen).
    void noteScreen(const ScreenView& screen);
    // Appends a line per broken rule to `problems`.
    void check(std::vector<std::string>& problems);
    // Compares the store's values in memory with a fresh read of its file; a line per difference.
    static void checkFile(std::vector<std::string>& problems);

  private:
    struct StageRecord {
        bool unlocked = false;
        bool cleared = false;
        int clears = 0;
        int plays = 0;
        int unlockedSkin = 0;
        int best = 0;
    };
    struct Totals {
        int clears = 0;
        int plays = 0;
        int score = 0;
        int stages = 0;
        int maxSkin = 0;
        int launches = 0;
    };

    std::set<int> lockDialogStages_;
    // The highest skin of any stage when a skin lock dialog of the stage was seen.
    std::map<int, int> videoSkinAllowance_;
    std::map<int, StageRecord> last_;
    Totals lastTotals_;
    bool checkedBefore_ = false;
};

}  // namespace monkey
