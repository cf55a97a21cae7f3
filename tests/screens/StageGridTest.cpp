/*
 * Checks the rules behind the stage select grid without building a scene: the kind and look of a
 * button, the growth of the stage list, and the places of buttons and of the first scroll
 * position. Values go in and results come out, so the tests share no state and need no order.
 * Expected places are rebuilt from the cell size, with y growing upwards from 0 at the bottom of
 * the grid.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "GameConstants.h"
#include "screens/StageGrid.h"

namespace {

using Kind = StageButtonKind;

StageProgress unlocked() {
    return StageProgress{true, false, 0, 0};
}
StageProgress cleared(int skin = 1) {
    return StageProgress{true, true, 1, skin};
}
StageProgress locked() {
    return StageProgress{};
}

TEST(StageGridRules, OpenSlotsCountFromStageOneUpwards) {
    // Fresh progress: 1 open, 2 to 4 offered, the rest locked.
    std::vector<StageProgress> fresh(8, locked());
    fresh[0] = unlocked();
    EXPECT_EQ(classifyStages(fresh),
              (std::vector<Kind>{Kind::Open, Kind::Unlockable, Kind::Unlockable, Kind::Unlockable,
                                 Kind::Locked, Kind::Locked, Kind::Locked, Kind::Locked}));

    // Cleared stages take no slot: 1 to 3 cleared, 4 open, 5 to 7 offered.
    std::vector<StageProgress> three(9, locked());
    three[0] = cleared();
    three[1] = cleared();
    three[2] = cleared(9);
    three[3] = unlocked();
    EXPECT_EQ(classifyStages(three),
              (std::vector<Kind>{Kind::Cleared, Kind::Cleared, Kind::ClearedRainbow, Kind::Open,
                                 Kind::Unlockable, Kind::Unlockable, Kind::Unlockable, Kind::Locked,
                                 Kind::Locked}));

    // Open stages further on use slots too, so a locked stage after four open ones is not offered.
    std::vector<StageProgress> spread = {unlocked(), locked(),   unlocked(), unlocked(),
                                         locked(),   unlocked(), locked()};
    // Four slots are handed out walking up from stage 1, and 1 to 4 use them all, so 5 stays
    // locked. Stage 6 is still Open because it was already unlocked. Counting the four open stages
    // in advance would leave no slot for stage 2.
    EXPECT_EQ(classifyStages(spread),
              (std::vector<Kind>{Kind::Open, Kind::Unlockable, Kind::Open, Kind::Open, Kind::Locked,
                                 Kind::Open, Kind::Locked}));
}

TEST(StageGridRules, ButtonColoursFollowTheStateAndTheBestSkin) {
    struct Case {
        Kind kind;
        int skin;
        engine::Color3B normal, pressed, label;
        bool enabled;
    };
    // Pressed colours are the normal ones less 50 per channel, stopping at 0: {0, 153, 76} gives
    // {0, 103, 26}. The rainbow is the exception, with a fixed dark red.
    const Case cases[] = {
        {Kind::Cleared, 1, {255, 0, 0}, {205, 0, 0}, {255, 255, 242}, true},
        {Kind::Cleared, 2, {0, 153, 76}, {0, 103, 26}, {255, 249, 242}, true},
        {Kind::Cleared, 8, {255, 255, 255}, {205, 205, 205}, {0, 0, 0}, true},
        {Kind::ClearedRainbow, 9, {255, 255, 255}, {153, 0, 0}, {0, 0, 0}, true},
        {Kind::Open, 0, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, true},
        {Kind::Unlockable, 0, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}, true},
        {Kind::Locked, 0, {127, 127, 127}, {77, 77, 77}, {255, 255, 255}, false},
    };
    for (const Case& c : cases) {
        const StageButtonLook look = stageButtonLook(c.kind, c.skin);
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.skin);
        EXPECT_EQ(look.normal, c.normal);
        EXPECT_EQ(look.pressed, c.pressed);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.enabled, c.enabled);
    }
}

TEST(StageGridRules, ClearCountText) {
    // The keys sit on both sides of the two changes of form, 9 to 10 and 100 to 101.
    const std::map<int, std::string> cases = {{1, "1/10"},   {7, "7/10"},   {9, "9/10"},
                                              {10, "10"},    {55, "55"},    {100, "100"},
                                              {101, "100+"}, {5000, "100+"}};
    for (const auto& [clears, text] : cases) EXPECT_EQ(clearCountText(clears), text) << clears;
}

TEST(StageGridRules, GrowthNeedsTheLastFortyOneStagesCleared) {
    auto clearedFrom = [](int first) { return [first](int id) { return id >= first; }; };
    // Stages 30 to 70 are 41 with both ends counted, so a first cleared stage of 31 is one short.
    EXPECT_EQ(stagesToAdd(70, clearedFrom(30)), 30);
    EXPECT_EQ(stagesToAdd(70, clearedFrom(31)), 0) << "stage 30 is among the 41";
    EXPECT_EQ(stagesToAdd(100, clearedFrom(60)), 40);
    EXPECT_EQ(stagesToAdd(140, clearedFrom(100)), 40);
    EXPECT_EQ(stagesToAdd(50, clearedFrom(30)), 30) << "a total below 70 counts as 70";
    int asked = 0;
    stagesToAdd(70, [&asked](int id) {
        ++asked;
        return id != 69;
    });
    // Stage 70 is cleared and 69 is not, so two calls show that the walk runs down from the total.
    EXPECT_EQ(asked, 2) << "the look stops at the first stage not cleared";
}

TEST(StageGridRules, GrowthStopsAtTheStageLimit) {
    constexpr int limit = SavedRange::kMaxTotalStages;
    auto allCleared = [](int) { return true; };
    // The block shrinks to the room left: at limit - 39 only 39 of the usual 40 fit. INT_MAX needs
    // the room worked out without adding to the total, which would overflow.
    const std::map<int, int> cases = {{limit - 41, 40}, {limit - 40, 40}, {limit - 39, 39},
                                      {limit - 1, 1},   {limit, 0},       {limit + 1, 0},
                                      {INT_MAX, 0}};
    for (const auto& [total, added] : cases)
        EXPECT_EQ(stagesToAdd(total, allCleared), added) << "total " << total;
}

TEST(StageGridRules, GridPlacesFourColumnsFromTheTop) {
    const StageGridLayout layout(320.f, 70);
    // 70 stages in rows of four need 18 rows, the last holding only 69 and 70. With a cell of 63.8
    // the content is 1148.4 high.
    EXPECT_EQ(layout.rows, 18);
    EXPECT_FLOAT_EQ(layout.cell, 51.f + 12.8f);
    EXPECT_FLOAT_EQ(layout.contentHeight, 18 * layout.cell);
    EXPECT_FLOAT_EQ(layout.buttonCentre(1).x, 160.f - 1.5f * layout.cell);
    EXPECT_FLOAT_EQ(layout.buttonCentre(4).x, 160.f + 1.5f * layout.cell);
    EXPECT_FLOAT_EQ(layout.buttonCentre(1).y, layout.contentHeight - 0.5f * layout.cell);
    EXPECT_FLOAT_EQ(layout.buttonCentre(5).y, layout.contentHeight - 1.5f * layout.cell);
    EXPECT_FLOAT_EQ(layout.buttonCentre(69).y, 0.5f * layout.cell);
}

TEST(StageGridRules, InitialScrollShowsTheHighestUnlockedRow) {
    const StageGridLayout layout(320.f, 70);
    const float view = 358.f;
    const float top = layout.contentHeight - view;
    // The offset is the height in the content at which the view's lower edge rests, here 1148.4 -
    // 358 = 790.4. Row 3 has its centre at 925.1, above that edge.
    EXPECT_FLOAT_EQ(layout.initialOffset(view, 1), top);
    EXPECT_FLOAT_EQ(layout.initialOffset(view, 16), top) << "row 3 is still in view";
    // Stage 60 (row 14) far down: its row in the middle of the view.
    const float focus60 = layout.cell * (18 - 0.5f - 14);
    // Row 14 has its centre at 223.3, which gives 223.3 - 179 = 44.3. For stage 70 the same sum is
    // negative and stops at 0.
    EXPECT_FLOAT_EQ(layout.initialOffset(view, 60), focus60 - view * 0.5f);
    // Stage 70 (row 17) within half a view of the end: scrolled to the very bottom.
    EXPECT_FLOAT_EQ(layout.initialOffset(view, 70), 0.f);
    // A grid shorter than the view rests with its top at the view's top.
    const StageGridLayout small(320.f, 8);
    // Two rows are 127.6 high, so the offset is -230.4; the stop at 0 must not apply to a short
    // grid.
    EXPECT_FLOAT_EQ(small.initialOffset(view, 8), small.contentHeight - view);
}

TEST(StageGridRules, InitialScrollWaitsUntilTheRowIsHalfAButtonOutOfView) {
    const StageGridLayout layout(320.f, 70);
    const int stage = 21;  // row 5
    const float focus = layout.cell * (18 - 0.5f - 5);
    struct Case {
        float beyondHalfAButton;  // how far the row's centre lies below the view, past 25.5
        bool scrolls;
    };
    // The view height varies instead of the stage, to put the view's lower edge at a chosen
    // distance from row 5, whose centre is at 797.5. At -20 the centre is 5.5 below the edge and
    // the grid stays at the top; at 0.25 it is 25.75 below and the row is centred.
    for (Case c : {Case{-0.25f, false}, Case{0.25f, true}, Case{-20.f, false}, Case{20.f, true}}) {
        SCOPED_TRACE(c.beyondHalfAButton);
        const float top = focus + 25.5f + c.beyondHalfAButton;
        const float view = layout.contentHeight - top;
        EXPECT_FLOAT_EQ(layout.initialOffset(view, stage), c.scrolls ? focus - view * 0.5f : top);
    }
}

}  // namespace
