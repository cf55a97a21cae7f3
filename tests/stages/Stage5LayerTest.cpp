// The escalator columns of stage type 7: the starting columns, the scroll speed by score, the
// re-entry at the far end of a column, the rebuild ahead and the stop on death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MechanicTestSupport.h"
#include "stages/Stage5Layer.h"

using namespace engine;

namespace {

// Republishes as public the members the tests read or drive, so a test can call updateBar() itself
// and see the effect of exactly one scroll step.
class OpenStage5 : public Stage5Layer {
  public:
    using Stage5Layer::blocks;
    using Stage5Layer::nextColumnX;
    using Stage5Layer::updateBar;
    using StageLayer::isUndead;
};

constexpr float kUnit = 26.f;  // the block image

bool isWholeUnits(float value, int low, int high) {
    const float units = value / kUnit;
    const float rounded = std::round(units);
    return std::fabs(units - rounded) < 1e-3f && rounded >= low && rounded <= high;
}

class Stage5LayerTest : public mechtest::MechanicFixture {
  protected:
    // Reads the x of a column's first block. That is enough because the flat list keeps the blocks
    // of one column together: column 2 starts at index 14.
    static float columnX(const OpenStage5& stage, int column) {
        return stage.blocks[column * Stage5Layer::kBlocksPerColumn]->getPositionX();
    }
    // Moves the head far from every block, so no collision interferes.
    static void parkHead(OpenStage5& stage) { stage.getPlayer()->setPosition(-1000.f, 240.f); }
};

TEST_F(Stage5LayerTest, BuildsSixColumnsOfSevenStackedBlocks) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->blocks.size(), 42u);
    EXPECT_FLOAT_EQ(stage->getBlockUnit(), kUnit);
    // The first column is placed as if an earlier one ended at 640. Its centre is then 640 + 143 =
    // 783, its right edge 796, and the second column's centre 939.
    float previousRight = 640.f;
    for (int column = 0; column < 6; ++column) {
        EXPECT_NEAR(columnX(*stage, column), previousRight + 5.5f * kUnit, 1e-3f);
        // Zero is the bottom of the screen. Each distance runs from the top edge of the block
        // below to the centre of the next one, so 4 units leave 3.5 units, or 91 points, of free
        // space.
        float stackTop = 0.f;
        for (int row = 0; row < 7; ++row) {
            const Sprite* block = stage->blocks[column * 7 + row];
            EXPECT_EQ(block->getPositionX(), columnX(*stage, column));
            EXPECT_TRUE(isWholeUnits(block->getPositionY() - stackTop, 4, 6))
                << column << "/" << row;
            EXPECT_EQ(block->getTag(), Stage5Layer::kObstacleTag);
            stackTop = block->getBoundingBox().getMaxY();
        }
        previousRight = stage->blocks[column * 7 + 6]->getBoundingBox().getMaxX();
    }
    // The right edge of the last column is kept, because the next rebuilt column is measured from
    // it.
    EXPECT_NEAR(stage->nextColumnX, previousRight, 1e-3f);
}

struct SpeedCase {
    int score;
    float speed;
};
// GoogleTest finds this overload through the argument's type and prints the score for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage5SpeedTest : public Stage5LayerTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Stage5SpeedTest, EvenColumnsSinkAndOddOnesRiseAtTheScoresSpeed) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    parkHead(*stage);
    // Set after the build, so the columns start out the same in each case and the score acts only
    // through the update below.
    delegate.score = GetParam().score;
    // Away from both ends of the screen, so no block re-enters.
    for (Sprite* block : stage->blocks) block->setPositionY(240.f);
    // A single call makes the offset from 240 equal to the speed: at score 8, column 0 ends at
    // 239.05 and column 1 at 240.95.
    stage->updateBar();
    for (int column = 0; column < 6; ++column) {
        const float expected =
            column % 2 == 0 ? 240.f - GetParam().speed : 240.f + GetParam().speed;
        for (int row = 0; row < 7; ++row) {
            EXPECT_FLOAT_EQ(stage->blocks[column * 7 + row]->getPositionY(), expected);
        }
    }
}

// The scores sit on both sides of each change: 7 and 8 around the first, 20 and 21 around the
// second.
INSTANTIATE_TEST_SUITE_P(Scores, Stage5SpeedTest,
                         ::testing::Values(SpeedCase{0, 0.85f}, SpeedCase{7, 0.85f},
                                           SpeedCase{8, 0.95f}, SpeedCase{20, 0.95f},
                                           SpeedCase{21, 1.1f}));

TEST_F(Stage5LayerTest, ASinkingBlockReEntersAboveTheHighestOfItsColumn) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    parkHead(*stage);
    for (int trial = 0; trial < 40; ++trial) {
        // A block from the middle of column 0, so there are blocks both before and after it in the
        // update order.
        Sprite* leaving = stage->blocks[3];
        // Blocks above it in the list have already sunk this frame, those below not yet.
        float highest = 0.f;
        // Predicts the height the stage sees when it reaches row 3. A block at 300 counts as
        // 299.15 in row 1 but as 300 in row 5.
        for (int row = 0; row < 7; ++row) {
            const float y = stage->blocks[row]->getPositionY();
            if (row < 3) highest = std::max(highest, y - 0.85f);
            if (row > 3) highest = std::max(highest, y);
        }
        // The top edge is at 0.5, so one step of 0.85 takes it to -0.35 and the block re-enters in
        // this very update.
        leaving->setPositionY(-kUnit / 2 + 0.5f);
        stage->updateBar();
        EXPECT_TRUE(isWholeUnits(leaving->getPositionY() - highest, 3, 6))
            << (leaving->getPositionY() - highest) / kUnit;
    }
}

TEST_F(Stage5LayerTest, ARisingBlockReEntersBelowTheLowestOfItsColumnAtMostAtTheTop) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    parkHead(*stage);
    // Column 1 rises; with all its other blocks just above the screen (not yet wholly off it)
    // the re-entry starts at the top.
    for (int row = 0; row < 7; ++row) stage->blocks[7 + row]->setPositionY(485.f);
    Sprite* leaving = stage->blocks[7];
    // The bottom edge is at 479.5 and one step lifts it to 480.35, just past the top of the
    // screen.
    leaving->setPositionY(480.f + kUnit / 2 - 0.5f);
    stage->updateBar();
    // The others stand at 485, but the distance counts from 480, so the new centre lies between
    // 324 and 402.
    EXPECT_TRUE(isWholeUnits(480.f - leaving->getPositionY(), 3, 6)) << leaving->getPositionY();
    // With a block low in the column the re-entry is below that block.
    stage->blocks[9]->setPositionY(100.f);
    // The leaving block comes first in its column, so the block at 100 has not risen yet and the
    // reference is exactly 100.
    leaving->setPositionY(480.f + kUnit / 2 - 0.5f);
    stage->updateBar();
    EXPECT_TRUE(isWholeUnits(100.f - leaving->getPositionY(), 3, 6)) << leaving->getPositionY();
}

// The widths give the distance from nextColumnX to the centre of the rebuilt column, and
// largestGap is the upper limit for the vertical spacing, both in block units.
struct RebuildCase {
    int score;
    float widths;
    int largestGap;
};
void PrintTo(const RebuildCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage5RebuildTest : public Stage5LayerTest,
                          public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(Stage5RebuildTest, AColumnBehindIsRebuiltAheadByTheScore) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    delegate.score = GetParam().score;
    Sprite* head = stage->getPlayer();
    // Column 1 stands 156 points right of column 0, so the head is only 4.5 points past it and
    // just column 0 is far enough behind. The height of 2000 clears even the tallest stack, 7 *
    // 6.5 units = 1183 points.
    head->setPosition(columnX(*stage, 0) + 160.5f, 2000.f);
    // Must be read before the update, which moves it on to the rebuilt column's right edge.
    const float next = stage->nextColumnX;
    const float secondColumn = columnX(*stage, 1);
    stage->updateBar();
    const float x = next + GetParam().widths * kUnit;
    float stackTop = 0.f;
    for (int row = 0; row < 7; ++row) {
        const Sprite* block = stage->blocks[row];
        EXPECT_FLOAT_EQ(block->getPositionX(), x);
        // Whole units also show that a rebuilt block takes no scroll step in the same call: 0.85
        // points would be 0.033 units off, well over the tolerance.
        EXPECT_TRUE(isWholeUnits(block->getPositionY() - stackTop, 3, GetParam().largestGap));
        stackTop = block->getPositionY() + kUnit / 2;
    }
    EXPECT_FLOAT_EQ(stage->nextColumnX, x + kUnit / 2);
    EXPECT_EQ(columnX(*stage, 1), secondColumn) << "the other columns stay";
}

// The distance ahead shrinks from 130 points to 117 and then 104, while the largest gap falls to 5
// units at score 8 and stays there.
INSTANTIATE_TEST_SUITE_P(Scores, Stage5RebuildTest,
                         ::testing::Values(RebuildCase{0, 5.0f, 6}, RebuildCase{8, 4.5f, 5},
                                           RebuildCase{21, 4.0f, 5}));

TEST_F(Stage5LayerTest, TouchingABlockEndsTheRunAndEverythingStops) {
    OpenStage5* stage = build<OpenStage5>();
    ASSERT_TRUE(stage);
    // The run has to be going, or the blocks would stand still later for want of a frame update
    // and the last check would prove nothing.
    stage->gameStart();
    Sprite* block = stage->blocks[0];
    stage->getPlayer()->setPosition(block->getBoundingBox().getMinX() - 5.f, block->getPositionY());
    stage->updateBar();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]) << "edges touching count";
    // The blocks move only in the frame update, which the death stopped.
    const float y = stage->blocks[10]->getPositionY();
    // Thirty frames at the slowest speed would shift the block by 25.5 points, so a column still
    // moving could not go unnoticed.
    step(30);
    EXPECT_EQ(stage->blocks[10]->getPositionY(), y);
}

}  // namespace
