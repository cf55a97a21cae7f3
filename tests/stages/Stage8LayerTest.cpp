// The ball columns of stage type 3: a column spans the screen's height with gaps by score, the
// top ball shrinks or goes out of sight, the hit is inclusive and balls leave well behind.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "MechanicTestSupport.h"
#include "stages/Stage8Layer.h"

using namespace engine;

namespace {

// Gives the tests direct access to the ball list and to creation and update, so columns can be
// made in bulk without playing through the frames between them.
class OpenStage8 : public Stage8Layer {
  public:
    using Stage8Layer::createEnemy;
    using Stage8Layer::enemies;
    using Stage8Layer::updateEnemy;
    using StageLayer::isUndead;
};

constexpr float kBall = 64.f;  // the ball image at scale 1
// A quarter of a large ball, 16 points. The vertical gaps and the sideways steps are both
// expressed in it.
constexpr float kUnit = kBall / 4;

class Stage8LayerTest : public mechtest::MechanicFixture {
  protected:
    // Creates one column and returns just its balls. New balls are appended to the list, so
    // everything from the old size onwards belongs to the new column, ordered from bottom to top.
    std::vector<Sprite*> makeColumn(OpenStage8& stage) {
        const size_t before = stage.enemies.size();
        stage.createEnemy();
        std::vector<Sprite*> column;
        for (size_t i = before; i < stage.enemies.size(); ++i) column.push_back(stage.enemies[i]);
        return column;
    }
};

struct ColumnCase {
    int score;
    float gap;
};
void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage8ColumnTest : public Stage8LayerTest,
                         public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(Stage8ColumnTest, AColumnSpansTheHeightWithTheScoresGaps) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    delegate.score = GetParam().score;
    const float gap = GetParam().gap;
    const float headX = stage->getPlayer()->getPositionX();
    int shrunk = 0, hidden = 0;
    // Sizes are random, so many columns are needed before both ways of ending a column at the top
    // turn up.
    for (int c = 0; c < 60; ++c) {
        const std::vector<Sprite*> column = makeColumn(*stage);
        // With at least two balls there is always one below the top ball to which the regular
        // spacing rules apply.
        ASSERT_GE(column.size(), 2u);
        float top = 0.f;
        for (size_t i = 0; i < column.size(); ++i) {
            const Sprite* ball = column[i];
            const float scale = ball->getScaleX();
            ASSERT_TRUE(scale == 1.f || scale == 0.5f || scale == 0.25f) << scale;
            const float size = ball->getBoundingBox().size.width;
            const bool isLast = i + 1 == column.size();
            if (!isLast) {
                // A sideways step is half the ball plus 16 points: 48 for a large ball, 32 for a
                // middle one and 24 for a small one. A middle ball 384 points ahead of the head is
                // at step 2.
                const float steps = (ball->getPositionX() - headX - 320.f) / (size / 2 + kUnit);
                EXPECT_NEAR(steps, std::round(steps), 1e-3f);
                EXPECT_GE(steps, -1e-3f);
                EXPECT_LE(steps, 3.f + 1e-3f);
                // The bottom edge sits one gap above the ball below, or above the screen's bottom
                // for the first. At score 8 a large first ball covers 12 to 76 and the next starts
                // at 88.
                EXPECT_NEAR(ball->getBoundingBox().getMinY(), top + gap, 1e-2f);
                top = ball->getBoundingBox().getMaxY();
                // A ball whose top edge reaches the screen's top ends the column, so it can only
                // be the last one.
                EXPECT_LT(top, 480.f);
                continue;
            }
            // The last ball reached the top: it fits exactly, or was shrunk about the centre of
            // its larger size (so the gap below it grew), or was small and went out of sight.
            const Rect box = ball->getBoundingBox();
            const bool fits = std::fabs(box.getMinY() - top - gap) < 1e-2f &&
                              std::fabs(box.getMaxY() - 480.f) < 1e-2f;
            // The centre still belongs to the ball of twice the size. With a gap of 16 above 416,
            // a large ball would be centred on 464 and reach 496. Halved in place it covers 448 to
            // 480, and the gap below it is 32.
            const bool wasShrunk = scale < 1.f &&
                                   std::fabs(ball->getPositionY() - (top + gap + size)) < 1e-2f &&
                                   ball->getPositionY() + size > 480.f;
            // The smallest size cannot shrink further. Above 464 with a gap of 16 it would end at
            // 496, so its centre is moved to 480 + 16 and its lower edge, at 488, is off the
            // screen.
            const bool wasHidden =
                scale == 0.25f && ball->getPositionY() == 480.f + gap && top + gap + size > 480.f;
            EXPECT_TRUE(fits || wasShrunk || wasHidden)
                << "y " << ball->getPositionY() << " scale " << scale << " above " << top;
            shrunk += wasShrunk ? 1 : 0;
            hidden += wasHidden ? 1 : 0;
        }
    }
    // Makes sure both special endings really came up, since the check above also passes if each
    // column happened to fit exactly.
    EXPECT_GT(shrunk, 0);
    EXPECT_GT(hidden, 0);
}

// The gaps are 16, 12 and 8 points, so columns grow denser as the score rises.
INSTANTIATE_TEST_SUITE_P(Scores, Stage8ColumnTest,
                         ::testing::Values(ColumnCase{0, kUnit}, ColumnCase{8, 0.75f * kUnit},
                                           ColumnCase{21, 0.5f * kUnit}));

TEST_F(Stage8LayerTest, BallsComeInThreeSizesByChance) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    int large = 0, middle = 0, small = 0;
    for (int c = 0; c < 100; ++c) {
        for (const Sprite* ball : makeColumn(*stage)) {
            // Leaves out anything near the top, where a large ball may have become a middle one
            // and would distort the shares.
            if (ball->getPositionY() > 480.f || ball->getBoundingBox().getMaxY() > 480.f - 40.f)
                continue;  // the top ball may have been shrunk
            const float scale = ball->getScaleX();
            (scale == 1.f ? large : scale == 0.5f ? middle : small) += 1;
        }
    }
    const double total = large + middle + small;
    // A ball with its gap takes 47.5 points on average, so a hundred columns give roughly nine
    // hundred balls. The tolerance of 0.05 leaves room for chance at that count.
    EXPECT_NEAR(large / total, 0.19, 0.05);
    EXPECT_NEAR(middle / total, 0.40, 0.05);
    EXPECT_NEAR(small / total, 0.41, 0.05);
}

// Each size has its own sideways spread: every step from none to its widest turns up, and none
// beyond it.
TEST_F(Stage8LayerTest, EachBallSizeSpreadsSidewaysByItsOwnSteps) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    const float headX = stage->getPlayer()->getPositionX();
    // Keying by a float works here because 1, 0.5 and 0.25 are exact in binary, so equal sizes
    // always share one entry.
    std::map<float, std::set<int>> stepsBySize;
    for (int c = 0; c < 200; ++c) {
        const std::vector<Sprite*> column = makeColumn(*stage);
        // The top ball may have been shrunk after its step was drawn.
        for (size_t i = 0; i + 1 < column.size(); ++i) {
            const Sprite* ball = column[i];
            const float size = ball->getBoundingBox().size.width;
            const float steps = (ball->getPositionX() - headX - 320.f) / (size / 2 + kUnit);
            ASSERT_NEAR(steps, std::round(steps), 1e-3f);
            // Rounds rather than cuts, as a step computed as 1.9999 would otherwise be stored as
            // 1.
            stepsBySize[ball->getScaleX()].insert(static_cast<int>(std::lround(steps)));
        }
    }
    // Smaller balls take more but shorter steps, so the widest offsets are 48 points for large, 64
    // for middle and 72 for small balls.
    EXPECT_EQ(stepsBySize[1.f], (std::set<int>{0, 1}));
    EXPECT_EQ(stepsBySize[0.5f], (std::set<int>{0, 1, 2}));
    EXPECT_EQ(stepsBySize[0.25f], (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Stage8LayerTest, AColumnEvery91FramesJustPastTheRightEdge) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    for (int frame = 0; frame < 91; ++frame) {
        // Checked before each step, so the list must still be empty after 90 frames and the first
        // column can only come with the 91st.
        EXPECT_TRUE(stage->enemies.empty());
        stage->isUndead = true;
        steer(*stage, 240.f);
        step();
    }
    ASSERT_FALSE(stage->enemies.empty());
    for (const Sprite* ball : stage->enemies) {
        // Converts the screen's right edge into layer coordinates. With the layer scrolled to -50,
        // the edge lies at 370.
        EXPECT_GT(ball->getBoundingBox().getMaxX(), 320.f - stage->getPositionX());
        EXPECT_EQ(ball->getTag(), Stage8Layer::kObstacleTag);
    }
}

TEST_F(Stage8LayerTest, TheHitDistanceIsInclusive) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    std::vector<Sprite*> column = makeColumn(*stage);
    for (Sprite* ball : column) ball->setPosition(-3000.f, 0.f);
    Sprite* ball = column[0];
    // The ball's size was drawn at random, so it is set to full size before the reach is taken
    // from its box.
    ball->setScale(1.f);
    ball->setPosition(500.f, 0.f);
    // For a ball of 64 points this is 31.04. A head at that very distance is hit, while one a
    // thousandth further away is not.
    const float reach = 0.485f * ball->getBoundingBox().size.width;
    stage->getPlayer()->setPosition(500.f, reach * 1.001f);
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
    stage->getPlayer()->setPosition(500.f, reach);
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]);
}

TEST_F(Stage8LayerTest, BallsLeaveAHundredPointsBeyondTheLeftEdge) {
    OpenStage8* stage = build<OpenStage8>();
    ASSERT_TRUE(stage);
    std::vector<Sprite*> column = makeColumn(*stage);
    const size_t count = stage->enemies.size();
    Sprite* head = stage->getPlayer();
    // Far above the column, so no hit can end the run while the removal is tested.
    head->setPosition(1000.f, 2000.f);
    // The head keeps 136 points from the screen's left edge, which puts that edge at 864 and the
    // limit at 764. The ball's centre is compared, not its side: at 764 it stays and at 763.5 it
    // goes.
    column[0]->setPositionX(1000.f - 136.f - 100.f);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), count);
    column[0]->setPositionX(1000.f - 136.f - 100.5f);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), count - 1);
}

}  // namespace
