// The rules of the stage select grid as plain data: what each stage button shows, where it
// stands, how the list of stages grows and where the grid opens scrolled to.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"
#include "progress/SavedRange.h"

enum class StageButtonKind { Cleared, ClearedRainbow, Open, Unlockable, Locked };

// One stage's saved progress, as the grid reads it.
struct StageProgress {
    bool unlocked = false;
    bool cleared = false;
    int clearCount = 0;
    int unlockedSkin = 0;
};

struct StageButtonLook {
    StageButtonKind kind = StageButtonKind::Locked;
    engine::Color3B normal;
    engine::Color3B pressed;
    // Number and clear-count labels.
    engine::Color3B label;
    bool enabled = true;
};

// Stage growth: how many stages a saved total below this still offers.
constexpr int kInitialTotalStages = 70;
// The stages at the end of the list that must all be cleared before it grows.
constexpr int kGrowthWindow = 41;
constexpr int kFirstGrowth = 30;
constexpr int kLaterGrowth = 40;
// At most this many stages are open or unlockable at a time, counted from stage 1 up.
constexpr int kOpenSlots = 4;

// Kinds of the stages 1, 2, ... in order (`stages[0]` is stage 1), by the open-slot rule: a
// locked stage is offered for unlocking while fewer than four open or unlockable stages come
// before it.
std::vector<StageButtonKind> classifyStages(const std::vector<StageProgress>& stages);

// Colours of a button of `kind` whose stage has `unlockedSkin` as its highest skin.
StageButtonLook stageButtonLook(StageButtonKind kind, int unlockedSkin);

// "7/10" up to 9 clears, then the count up to 100, then "100+".
std::string clearCountText(int clearCount);

// Stages to add to a list of `total` stages whose cleared flags `isCleared(id)` answers: 30 to a
// list of 70 (or fewer), 40 to a longer one, when the last 41 stages are all cleared; else 0.
// The list never grows past SavedRange::kMaxTotalStages.
template <class IsCleared>
int stagesToAdd(int total, IsCleared isCleared) {
    if (total < kInitialTotalStages) total = kInitialTotalStages;
    if (total >= SavedRange::kMaxTotalStages) return 0;
    for (int id = total; id > total - kGrowthWindow; --id)
        if (!isCleared(id)) return 0;
    const int added = total == kInitialTotalStages ? kFirstGrowth : kLaterGrowth;
    return added < SavedRange::kMaxTotalStages - total ? added
                                                       : SavedRange::kMaxTotalStages - total;
}

// The grid's geometry in the scroll content.
struct StageGridLayout {
    static constexpr int kColumns = 4;
    static constexpr float kButtonSize = 51.f;
    static constexpr float kGapShare = 0.04f;  // of the window width

    StageGridLayout(float windowWidth, int totalStages);

    float windowWidth;
    float cell;
    int rows;
    float contentHeight;

    // Centre of the button of `stageId` (1-based).
    engine::Vec2 buttonCentre(int stageId) const;
    // Offset of the content's bottom under the viewport's bottom at which the grid opens: its top,
    // unless the row of `highestUnlocked` would lie more than half a button below the viewport;
    // then that row in the middle, or the very bottom when the row is near the end.
    float initialOffset(float viewHeight, int highestUnlocked) const;
};
