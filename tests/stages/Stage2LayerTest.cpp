// The bobbing bars of stage type 9: their first places, the middle bars, spacing by score, the
// move ahead, and the freeze on death that the revival lifts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MechanicTestSupport.h"
#include "engine/Log.h"
#include "stages/Stage2Layer.h"

using namespace engine;

namespace {

// Flies the seven bobbing bars of Stage2Layer and checks where they are placed, how they move
// ahead and how they stop and go on. The subclass makes the bars, the next placement edge and the
// invincibility flag public. Most checks on moves rest on flyFrame, which steps one frame and
// reports the bars whose x changed, together with the state before each move. The remaining tests
// drive the stage directly through its start, death and revival, with the fixture's delegate
// supplying the score and recording the ends of the run.
class OpenStage2 : public Stage2Layer {
  public:
    using Stage2Layer::bars;
    using Stage2Layer::nextBarX;
    using StageLayer::isUndead;
};

class Stage2LayerTest : public mechtest::MechanicFixture {
  protected:
    // One frame flown invincibly at mid height; answers the bars that moved ahead in it, with
    // the placement count before each.
    struct MoveAhead {
        size_t index;
        float oldX;
        int countBefore;
        // The right edge of the bar placed before this one, from which the new gap is measured.
        float nextBarXBefore;
    };
    // Bobbing changes only y, so a different x after the step means that the bar was placed anew.
    // If several move in one frame, the count and the edge are carried from one to the next in
    // index order.
    std::vector<MoveAhead> flyFrame(OpenStage2& stage) {
        std::vector<float> xs;
        for (Sprite* bar : stage.bars) xs.push_back(bar->getPositionX());
        const int countBefore = stage.getBarCount();
        const float nextBefore = stage.nextBarX;
        // Set again before every step so that a touched bar cannot end the flight.
        stage.isUndead = true;
        steer(stage, 240.f);
        step();
        std::vector<MoveAhead> moved;
        int count = countBefore;
        float next = nextBefore;
        for (size_t i = 0; i < stage.bars.size(); ++i) {
            if (stage.bars[i]->getPositionX() != xs[i]) {
                moved.push_back({i, xs[i], count++, next});
                // The next bar is placed from this one's right edge, so that edge becomes the
                // starting value for a further move in the same frame.
                next = stage.bars[i]->getBoundingBox().getMaxX();
            }
        }
        return moved;
    }
};

TEST_F(Stage2LayerTest, BuildsSevenBarsFromTwoScreensAheadAlternatingTopAndBottom) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->bars.size(), 7u);
    EXPECT_EQ(stage->getBarCount(), 7);
    const Size size = stage->bars[0]->getBoundingBox().size;
    EXPECT_FLOAT_EQ(size.width, 32.f);
    EXPECT_FLOAT_EQ(size.height, 80.f);
    // The first gap starts at two window widths. The first centre is 640 + 3.35 * 32 = 747.2 and
    // its right edge 763.2, which puts the second centre at 870.4.
    float edge = 640.f;
    for (size_t i = 0; i < 7; ++i) {
        Sprite* bar = stage->bars[i];
        EXPECT_EQ(bar->getTag(), Stage2Layer::kObstacleTag);
        EXPECT_EQ(bar->getLocalZOrder(), 101);
        EXPECT_EQ(bar->getScaleX(), 0.25f);
        EXPECT_EQ(bar->getColor(), Color3B::black());
        EXPECT_NEAR(bar->getPositionX(), edge + 3.35f * size.width, 1e-3f);
        edge = bar->getBoundingBox().getMaxX();
        const float y = bar->getPositionY();
        if (i == 0) {
            // At 440 the 80-point bar is flush with the top of the 480-point window; the other two
            // values lie 20 points, a quarter of its height, further down each.
            EXPECT_TRUE(y == 440.f || y == 420.f || y == 400.f) << "top, quarter steps: " << y;
        } else if (i == 1) {
            EXPECT_TRUE(y == 40.f || y == 60.f || y == 80.f) << "bottom, quarter steps: " << y;
        } else if (i == 5) {
            EXPECT_EQ(y, 240.f) << "the fifth placement floats in the middle";
        } else if (i % 2 == 0) {
            // The later bars move in from the edge by half their height at a time: 440, 400 or 360
            // at the top, mirrored as 40, 80 or 120 at the bottom.
            EXPECT_TRUE(y == 440.f || y == 400.f || y == 360.f) << i << ": " << y;
        } else {
            EXPECT_TRUE(y == 40.f || y == 80.f || y == 120.f) << i << ": " << y;
        }
    }
}

TEST_F(Stage2LayerTest, BarsBobVerticallyTopOnesDownFirst) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    std::vector<Vec2> start;
    for (Sprite* bar : stage->bars) start.push_back(bar->getPosition());
    stage->gameStart();
    step(30);
    for (size_t i = 0; i < 7; ++i) {
        const Vec2 now = stage->bars[i]->getPosition();
        EXPECT_EQ(now.x, start[i].x);
        // The middle bar has its own rhythm, so only the top and bottom bars are held to a
        // direction.
        if (i == 5) continue;  // may still be resting after its first move
        if (i % 2 == 0) {
            EXPECT_LT(now.y, start[i].y) << i;
        } else {
            EXPECT_GT(now.y, start[i].y) << i;
        }
        // A bob may reach at most 0.85 of the bar's height, 68 points, from where it began.
        EXPECT_LE(std::fabs(now.y - start[i].y), 0.85f * 80.f + 1e-3f);
    }
}

TEST_F(Stage2LayerTest, EveryFifthPlacementFloatsInTheMiddleAndBarsMoveAheadJustOffScreen) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    int middles = 0;
    int moves = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        for (const MoveAhead& move : flyFrame(*stage)) {
            ++moves;
            Sprite* bar = stage->bars[move.index];
            const float headX = stage->getPlayer()->getPositionX();
            // The head gains 2 points a frame, so on the first frame past the 160-point line the
            // distance is above 160 and at most 162.
            EXPECT_GT(headX - move.oldX, 160.f);
            EXPECT_LE(headX - move.oldX, 162.f) << "moved on the first frame past the line";
            // The count is taken before the bar is added, so the bars placed at counts 10, 15, 20
            // and so on go to the middle, whatever their index; the others keep the side their
            // index gives them.
            if (move.countBefore % 5 == 0) {
                EXPECT_EQ(bar->getPositionY(), 240.f);
                ++middles;
            } else if (move.index % 2 == 0) {
                EXPECT_GE(bar->getPositionY(), 360.f);
            } else {
                EXPECT_LE(bar->getPositionY(), 120.f);
            }
        }
    }
    EXPECT_GT(moves, 20);
    // The moves seldom fill whole groups of five, so one middle bar fewer is allowed: 23 moves
    // need at least 4 - 1 = 3.
    EXPECT_GE(middles, moves / 5 - 1);
    EXPECT_TRUE(delegate.endGames.empty());
}

struct SpacingCase {
    int score;
    float barWidths;
};
void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage2SpacingTest : public Stage2LayerTest,
                          public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(Stage2SpacingTest, TheGapAheadShrinksAsTheScoreGrows) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    std::vector<float> before;
    for (Sprite* bar : stage->bars) before.push_back(bar->getPositionX());
    int checked = 0;
    for (int frame = 0; frame < 1200 && checked < 3; ++frame) {
        // Written again before each frame because the flight itself scores points, which could
        // carry the score into the next band.
        delegate.score = GetParam().score;
        for (const MoveAhead& move : flyFrame(*stage)) {
            // The gap runs from the previous bar's right edge to the new centre: at score 0 it is
            // 3.25 * 32 = 104 points, at score 26 it is 2.65 * 32 = 84.8.
            EXPECT_NEAR(stage->bars[move.index]->getPositionX(),
                        move.nextBarXBefore + GetParam().barWidths * 32.f, 1e-3f);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
    // The bars already placed kept their places until they moved ahead.
    EXPECT_NEAR(stage->bars[6]->getPositionX(), before[6], 1e-3f);
}

// The scores sit on both sides of each change of band: 7 and 8, 20 and 21, 25 and 26.
INSTANTIATE_TEST_SUITE_P(Scores, Stage2SpacingTest,
                         ::testing::Values(SpacingCase{0, 3.25f}, SpacingCase{7, 3.25f},
                                           SpacingCase{8, 3.0f}, SpacingCase{20, 3.0f},
                                           SpacingCase{21, 2.75f}, SpacingCase{25, 2.75f},
                                           SpacingCase{26, 2.65f}));

TEST_F(Stage2LayerTest, ADeathFreezesEveryBarAndTheRevivalLetsThemGoOn) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    // Lets the bars get under way first, so that the freeze catches them in the middle of their
    // movement.
    step(40);
    LogCapture cap;
    ASSERT_TRUE(stage->gameEnd(false));
    EXPECT_TRUE(cap.contains("0 bar pause"));
    EXPECT_TRUE(cap.contains("6 bar pause"));
    // Positions are taken after the death, so the comparison covers only what happens while the
    // bars are paused.
    std::vector<Vec2> frozen;
    for (Sprite* bar : stage->bars) frozen.push_back(bar->getPosition());
    step(60);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(stage->bars[i]->getPosition(), frozen[i]) << i;

    stage->gameRestart();
    step(61);  // the revival takes one second, then play resumes
    EXPECT_TRUE(cap.contains("3 bar resume"));
    step(30);
    int moved = 0;
    // Counts the bars that left their frozen place; five of seven are enough, since a bar may
    // pause between two moves.
    for (size_t i = 0; i < 7; ++i) moved += stage->bars[i]->getPosition() != frozen[i] ? 1 : 0;
    EXPECT_GE(moved, 5) << "bars resting at the moment of death may still be resting";
}

TEST_F(Stage2LayerTest, TouchingABarEndsTheRun) {
    OpenStage2* stage = build<OpenStage2>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    step();
    Sprite* bar = stage->bars[0];
    const Rect box = bar->getBoundingBox();
    // The head's box meets the bar's left edge in the next frame (the head moves 2 points).
    stage->getPlayer()->setPosition(box.getMinX() - 5.f - 2.f, bar->getPositionY());
    // With bar 0 at 747.2 its left edge is 731.2. The head is put at 724.2 and moves to 726.2, so
    // its right edge, 5 points further on, just reaches the bar; a shared edge counts as a touch.
    step();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]);
}

}  // namespace
