/*
 * Computes what the stage selection grid shows, without touching a node: the kind of each button,
 * its colours, its clear count text and its place in the scrolled content. classifyStages depends
 * on the order of its list, since it hands out open slots from front to back. The layout numbers
 * stages from 1 at the top left, while y grows upward from the bottom of the content.
 */
#include "screens/StageGrid.h"

#include <cmath>
#include <cstdio>

#include "GameConstants.h"
#include "screens/SkinLook.h"

namespace {
constexpr engine::Color3B kBlack{0, 0, 0};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kLockedGrey{127, 127, 127};
constexpr engine::Color3B kLockedPressedGrey{77, 77, 77};
constexpr engine::Color3B kRainbowPressed{153, 0, 0};
constexpr int kCountedClears = 10;
constexpr int kMaxShownClears = 100;
}  // namespace

std::vector<StageButtonKind> classifyStages(const std::vector<StageProgress>& stages) {
    std::vector<StageButtonKind> kinds;
    kinds.reserve(stages.size());
    // Counts the stages still to be cleared. Unlocked ones take a slot even past the limit, while
    // locked ones become Unlockable only if a slot is left. With a limit of 3, the list cleared,
    // open, locked, locked, locked ends as Cleared, Open, Unlockable, Unlockable, Locked.
    int openSlots = 0;
    for (const StageProgress& stage : stages) {
        if (stage.unlocked) {
            if (stage.cleared) {
                // A negative skin has no table colours either but is not the rainbow; it stays
                // Cleared, and stageButtonLook draws it as skin 0.
                kinds.push_back(hasSkinColors(stage.unlockedSkin) || stage.unlockedSkin < 0
                                    ? StageButtonKind::Cleared
                                    : StageButtonKind::ClearedRainbow);
            } else {
                ++openSlots;
                kinds.push_back(StageButtonKind::Open);
            }
        } else if (openSlots < kOpenSlots) {
            ++openSlots;
            kinds.push_back(StageButtonKind::Unlockable);
        } else {
            kinds.push_back(StageButtonKind::Locked);
        }
    }
    return kinds;
}

StageButtonLook stageButtonLook(StageButtonKind kind, int unlockedSkin) {
    StageButtonLook look;
    look.kind = kind;
    switch (kind) {
        case StageButtonKind::Cleared: {
            const int skin = hasSkinColors(unlockedSkin) ? unlockedSkin : 0;
            look.normal = skinMainColors[skin];
            look.pressed = pressedColorOf(look.normal);
            look.label = skinBackgroundColors[skin];
            break;
        }
        case StageButtonKind::ClearedRainbow:
            look.normal = kWhite;
            look.pressed = kRainbowPressed;
            look.label = kBlack;
            break;
        case StageButtonKind::Open:
        case StageButtonKind::Unlockable:
            // Pressed equals normal, so these buttons do not change colour under the finger.
            look.normal = kBlack;
            look.pressed = kBlack;
            look.label = kWhite;
            break;
        case StageButtonKind::Locked:
            look.normal = kLockedGrey;
            look.pressed = kLockedPressedGrey;
            look.label = kWhite;
            look.enabled = false;
            break;
    }
    return look;
}

std::string clearCountText(int clearCount) {
    char text[32];
    // Examples: -2 gives "0/10", 7 gives "7/10", 10 gives "10", 100 gives "100" and 101 gives
    // "100+".
    if (clearCount < kCountedClears) {
        std::snprintf(text, sizeof text, "%d/%d", clearCount < 0 ? 0 : clearCount, kCountedClears);
    } else if (clearCount <= kMaxShownClears) {
        std::snprintf(text, sizeof text, "%d", clearCount);
    } else {
        std::snprintf(text, sizeof text, "%d+", kMaxShownClears);
    }
    return text;
}

// Rows round up: with four columns, 9 stages give (9 + 3) / 4 = 3 rows. contentHeight is computed
// from cell and rows, so both must be declared before it in the class.
StageGridLayout::StageGridLayout(float width, int totalStages)
    : windowWidth(width),
      cell(kButtonSize + kGapShare * width),
      rows(totalStages > 0 ? (totalStages + kColumns - 1) / kColumns : 0),
      contentHeight(static_cast<float>(rows) * cell) {}

engine::Vec2 StageGridLayout::buttonCentre(int stageId) const {
    const int column = (stageId - 1) % kColumns;
    const int row = (stageId - 1) / kColumns;
    // The 1.5 centres four columns on the window. In a grid of 3 rows, stage 6 has column 1 and
    // row 1, so it lies half a cell left of the middle and 1.5 cells above the bottom.
    return engine::Vec2(windowWidth * 0.5f + cell * (static_cast<float>(column) - 1.5f),
                        cell * (static_cast<float>(rows) - 0.5f - static_cast<float>(row)));
}

float StageGridLayout::initialOffset(float viewHeight, int highestUnlocked) const {
    float offset = contentHeight - viewHeight;
    const int row = highestUnlocked > 0 ? (highestUnlocked - 1) / kColumns : 0;
    const float focusY = cell * (static_cast<float>(rows) - 0.5f - static_cast<float>(row));
    // The view starts at the top of the content and moves down only if the highest unlocked stage
    // would be out of sight. With cells of 100, buttons of 60, 10 rows and a view of 400, the top
    // offset is 600: row 2 at y = 750 keeps it, row 5 at 450 is centred with 250, and row 9 at 50
    // stops at 0. Content shorter than the view gives a negative offset.
    if (focusY < offset - kButtonSize * 0.5f) {
        offset = focusY > viewHeight * 0.5f ? focusY - viewHeight * 0.5f : 0.f;
    }
    return offset;
}
