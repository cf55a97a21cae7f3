// The hunters of stage type 8: the waves and their timing, the facing (also level with the head),
// the one lunge at where the head was, the centre-distance hit and the lunges going on after a
// death.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MechanicTestSupport.h"
#include "stages/Stage6Layer.h"

using namespace engine;

namespace {

// Opens the members that let a test create a wave at will and run single enemy updates without
// waiting for the wave timer.
class OpenStage6 : public Stage6Layer {
  public:
    using Stage6Layer::createEnemy;
    using Stage6Layer::enemies;
    using Stage6Layer::updateEnemy;
    using StageLayer::isUndead;
};

constexpr float kHunterWidth = 30.f;
constexpr float kHunterHeight = 40.f;

// One relative position of hunter and head with the rotation expected for it. Zero points straight
// up and negative angles turn to the left, so -90 faces left and -180 faces down.
struct FacingCase {
    const char* what;
    Vec2 offset;  // hunter minus head
    float rotation;
};
void PrintTo(const FacingCase& c, std::ostream* os) {
    *os << c.what;
}

class Stage6FacingTest : public ::testing::TestWithParam<FacingCase> {};

TEST_P(Stage6FacingTest, TurnsTheHunterTowardsTheHead) {
    // The head is off the origin, so a calculation that used the hunter's own position instead of
    // the difference would fail.
    const Vec2 head(136.f, 240.f);
    EXPECT_NEAR(Stage6Layer::facingRotation(head + GetParam().offset, head), GetParam().rotation,
                1e-3f);
}

// With {0, 50} there is no horizontal distance and a plain slope would divide by zero, yet -180 is
// expected. With {10, -1000} the head is almost straight above the hunter, so the angle stays just
// short of zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, Stage6FacingTest,
    ::testing::Values(FacingCase{"level with the head: faces left", {100, 0}, -90.f},
                      FacingCase{"above, at 45 degrees", {100, 100}, -135.f},
                      FacingCase{"below, at 45 degrees", {100, -100}, -45.f},
                      FacingCase{"straight above", {0, 50}, -180.f},
                      FacingCase{"steeply below", {10, -1000}, -0.5729f}));

class Stage6LayerTest : public mechtest::MechanicFixture {
  protected:
    // Sets the flag again before every frame instead of once, so the flight goes on even if a
    // frame clears it, and steers to mid-height each time.
    void flyInvincibly(OpenStage6& stage, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            stage.isUndead = true;
            steer(stage, 240.f);
            step();
        }
    }
};

TEST_F(Stage6LayerTest, TheFirstWaveOfSevenComesAfter101Frames) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->getWaveInterval(), 100);
    stage->gameStart();
    // The interval of 100 has to be exceeded, not just reached: 100 frames bring nothing and the
    // next one brings the wave.
    flyInvincibly(*stage, 100);
    EXPECT_TRUE(stage->enemies.empty());
    flyInvincibly(*stage, 1);
    ASSERT_EQ(stage->enemies.size(), 7u);
    // Read after the flight, because the wave is placed relative to where the head is when it
    // appears, not where it started.
    const float headX = stage->getPlayer()->getPositionX();
    float previousY = 0.f;
    for (size_t i = 0; i < 7; ++i) {
        const EnemyStage6* hunter = stage->enemies[i];
        EXPECT_FALSE(hunter->getIsRun());
        EXPECT_EQ(hunter->getAnchorPoint(), Vec2(0.5f, 0.35f));
        EXPECT_EQ(hunter->getTag(), Stage6Layer::kObstacleTag);
        EXPECT_EQ(hunter->getColor(), Color3B::black());
        const float steps = (hunter->getPositionX() - (headX + 400.f)) / kHunterWidth;
        EXPECT_NEAR(steps, std::round(steps), 1e-3f);
        EXPECT_LE(std::fabs(steps), 4.f);
        // Even hunters stand on the line or left of it and odd ones on it or right of it, so the
        // wave zigzags by up to four widths, or 120 points, to each side.
        if (i % 2 == 0) {
            EXPECT_LE(steps, 0.f);
        } else {
            EXPECT_GE(steps, 0.f);
        }
        if (i == 0) {
            const float y = hunter->getPositionY();
            EXPECT_TRUE(y == 480.f - 15.f || y == 480.f - 30.f) << y;
        } else {
            // Hunters are listed from top to bottom, 80 to 160 points apart in whole heights. Six
            // drops of at least 80 cover the full 480 points of the screen.
            const float drop = (previousY - hunter->getPositionY()) / kHunterHeight;
            EXPECT_NEAR(drop, std::round(drop), 1e-3f);
            EXPECT_GE(drop, 2.f - 1e-3f);
            EXPECT_LE(drop, 4.f + 1e-3f);
        }
        previousY = hunter->getPositionY();
    }
}

struct IntervalCase {
    int score;
    std::set<int> intervals;
};
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage6IntervalTest : public Stage6LayerTest,
                           public ::testing::WithParamInterface<IntervalCase> {};

// Calls updateEnemy() directly, so one loop turn is one frame of the wave timer and the head stays
// where it was put.
TEST_P(Stage6IntervalTest, WavesComeSoonerAsTheScoreGrows) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->getPlayer()->setPosition(-5000.f, 240.f);  // out of every hunter's way
    std::set<int> seen;
    int sinceWave = 0;
    int waves = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        delegate.score = GetParam().score;  // distance points would move it on
        // Taken before the update, because a new wave also draws the next interval, while the
        // frames just counted belong to the old one.
        const int interval = stage->getWaveInterval();
        const size_t before = stage->enemies.size();
        stage->updateEnemy();
        ++sinceWave;
        if (stage->enemies.size() > before) {
            EXPECT_EQ(sinceWave, interval + 1);
            sinceWave = 0;
            ++waves;
            seen.insert(stage->getWaveInterval());
        }
    }
    // Even at the longest interval a wave comes every 111 frames, which gives 36 in 4000. That
    // many draws let each possible interval turn up.
    EXPECT_GT(waves, 30);
    // Comparing whole sets fails both for a value that never came and for one that should not
    // exist.
    EXPECT_EQ(seen, GetParam().intervals);
}

// Score 8 adds the short interval of 80, and score 21 also drops the longest, 110.
INSTANTIATE_TEST_SUITE_P(Scores, Stage6IntervalTest,
                         ::testing::Values(IntervalCase{0, {90, 100, 110}},
                                           IntervalCase{8, {80, 90, 100, 110}},
                                           IntervalCase{21, {80, 90, 100}}));

TEST_F(Stage6LayerTest, AHunterTurnsOnScreenAndLungesOnceAtWhereTheHeadWas) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    EnemyStage6* hunter = stage->enemies[0];
    hunter->setPosition(319.f, 300.f);  // just inside the right edge of an unscrolled layer
    const Vec2 headAtLunge(200.f, 240.f);
    stage->getPlayer()->setPosition(headAtLunge);
    stage->updateEnemy();
    EXPECT_TRUE(hunter->getIsRun());
    // The expected angle uses the hunter's place before the lunge, since the update turns it and
    // starts the lunge in one call.
    EXPECT_NEAR(hunter->getRotation(), Stage6Layer::facingRotation(Vec2(319.f, 300.f), headAtLunge),
                1e-4f);
    // The lunge is the hunter's one running action, so a second lunge would show up as a count of
    // 2.
    EXPECT_EQ(hunter->getNumberOfRunningActions(), 1u);
    // The head flies on; the lunge keeps its first target and is not started again.
    stage->getPlayer()->setPosition(250.f, 100.f);
    stage->updateEnemy();
    EXPECT_EQ(hunter->getNumberOfRunningActions(), 1u);
    step(181);  // at most 3 s
    // Ending exactly on the old head position shows that the target was fixed at the start and did
    // not follow the head to (250, 100).
    EXPECT_EQ(hunter->getPosition(), headAtLunge);
}

TEST_F(Stage6LayerTest, HuntersStillOffScreenNeitherTurnNorLunge) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    EnemyStage6* hunter = stage->enemies[0];
    // The right edge itself still counts as off screen, one point further than the hunter that
    // turns and lunges at 319.
    hunter->setPosition(320.f, 300.f);
    stage->updateEnemy();
    EXPECT_FALSE(hunter->getIsRun());
    EXPECT_EQ(hunter->getRotation(), 0.f);
}

TEST_F(Stage6LayerTest, AHunterLeftOfTheFacingZoneLungesWithoutTurning) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    EnemyStage6* hunter = stage->enemies[0];
    // This is 208, the left bound of the zone in which hunters turn. Standing on the bound already
    // means no turn, but the lunge starts all the same.
    hunter->setPosition(0.65f * 320.f, 400.f);
    stage->updateEnemy();
    EXPECT_TRUE(hunter->getIsRun());
    EXPECT_EQ(hunter->getRotation(), 0.f);
}

TEST_F(Stage6LayerTest, TheHitIsADistanceBetweenCentresStrictlyUnderFourTenthsOfAWidth) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    // Moves the whole wave away, so only the one hunter placed below can cause a hit.
    for (EnemyStage6* hunter : stage->enemies) hunter->setPosition(-3000.f, 0.f);
    EnemyStage6* hunter = stage->enemies[0];
    hunter->setIsRun(true);  // no lunge in this test
    Sprite* head = stage->getPlayer();
    head->setPosition(400.f, 0.f);  // off to the right of the screen, so nothing turns
    // The head is at y 0, so the distance is simply the hunter's y. Exactly 12 points must not end
    // the run, while 11.99 must.
    hunter->setPosition(400.f, 0.4f * kHunterWidth);
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty()) << "exactly 0.4 widths apart";
    hunter->setPosition(400.f, 0.4f * kHunterWidth - 0.01f);
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]);
}

TEST_F(Stage6LayerTest, ADeathDoesNotStopTheLunges) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    stage->createEnemy();
    EnemyStage6* hunter = stage->enemies[0];
    hunter->setPosition(300.f, 400.f);
    stage->getPlayer()->setPosition(150.f, 240.f);
    stage->updateEnemy();
    ASSERT_TRUE(hunter->getIsRun());
    // The assertion makes sure the run really ended here. A refused call would leave the game
    // going and make the movement below meaningless.
    ASSERT_TRUE(stage->gameEnd(false));
    const Vec2 atDeath = hunter->getPosition();
    // The lunge is an action running on the hunter itself, not a movement made by updateEnemy(),
    // so it outlives the end of the run.
    step(10);
    EXPECT_NE(hunter->getPosition(), atDeath);
}

TEST_F(Stage6LayerTest, TheOldestHunterGoesOnceItsRightEdgeIsFarBehind) {
    OpenStage6* stage = build<OpenStage6>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    // Marks the whole wave as already lunging, so no hunter moves away from the place the test
    // gives it.
    for (EnemyStage6* hunter : stage->enemies) hunter->setIsRun(true);
    Sprite* head = stage->getPlayer();
    head->setPosition(1000.f, 240.f);
    EnemyStage6* oldest = stage->enemies[0];
    // The line is 1000 - 136 - 5 = 859. A hunter centred on 844 has its right edge exactly there
    // and stays, and half a point further left it goes.
    const float line = 1000.f - 0.425f * 320.f - 5.f;
    // The height of 900 keeps the hunter clear of the head, so only the horizontal position
    // matters.
    oldest->setPosition(line - kHunterWidth / 2, 900.f);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), 7u) << "its right edge is on the line";
    oldest->setPosition(line - kHunterWidth / 2 - 0.5f, 900.f);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), 6u);
}

}  // namespace
