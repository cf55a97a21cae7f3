// The wave columns shared by the diamonds of stage type 10 and the blocks of stage type 2:
// spacing by score and wave parity, the sideways stagger, obstacles moved out of sight rather
// than cut by the screen edge, and what sets the two apart (charges, the exact diamond test).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "MechanicTestSupport.h"
#include "engine/Log.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/WaveColumn.h"

using namespace engine;

namespace {

// The using declarations make inherited members public, so the tests can create waves and run the
// collision check without stepping frames. Behaviour is unchanged.
class OpenStage3 : public Stage3Layer {
  public:
    using Stage3Layer::createEnemy;
    using Stage3Layer::enemies;
    using Stage3Layer::updateEnemy;
    using StageLayer::isUndead;
    using StageLayer::ropeRemoveMargin;
};

class OpenStage10 : public Stage10Layer {
  public:
    using Stage10Layer::createEnemy;
    using Stage10Layer::enemies;
    using Stage10Layer::updateEnemy;
    using StageLayer::isUndead;
};

constexpr float kUnit = 32.5f;  // the block image, 26 points, at scale 1.25

// The set holds the spacings, in obstacle units, that may be drawn for this score and wave. The
// test compares whole sets, so a value that never turns up fails as surely as an unexpected one.
struct SpacingCase {
    int score;
    int waveCount;
    std::set<float> unitsApart;
};
void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << "score " << c.score << ", wave " << c.waveCount;
}

class WaveSpacingTest : public ::testing::TestWithParam<SpacingCase> {
  protected:
    // A fixed seed makes the 60 draws the same in each run, so a spacing cannot be missed by
    // chance on one day and found on another.
    void SetUp() override { seedRandom(mechtest::kSeed); }
    // The random source is global, so it is put back for the tests that follow.
    void TearDown() override { resetRandomSource(); }
};

TEST_P(WaveSpacingTest, SpacingAndCountFollowTheScoreAndTheWavesParity) {
    std::set<float> seen;
    for (int draw = 0; draw < 60; ++draw) {
        const WaveColumn column =
            planWaveColumn(GetParam().score, GetParam().waveCount, kUnit, 480.f);
        // Exact comparison works because the unit and the multiples are held exactly in a float:
        // 3.5 * 32.5 = 113.75, and dividing gives 3.5 again.
        const float units = column.spacing / kUnit;
        seen.insert(units);
        EXPECT_EQ(column.isTopDown, GetParam().waveCount % 2 == 1);
        // The count is rounded down: a spacing of 113.75 gives 480 / 113.75 = 4.2, so 4 obstacles,
        // and a spacing of 130 gives 3.
        EXPECT_EQ(column.count, static_cast<int>(480.f / column.spacing));
        // The top centre is a half, one or one and a half units below the upper edge: 463.75,
        // 447.5 or 431.25.
        EXPECT_TRUE(column.top == 480.f - 0.5f * kUnit || column.top == 480.f - kUnit ||
                    column.top == 480.f - 1.5f * kUnit)
            << column.top;
    }
    EXPECT_EQ(seen, GetParam().unitsApart);
}

// The cases sit on both sides of the band edges, 7 and 8, then 20 and 21. Each band takes half a
// unit off the spacing, and odd waves are one unit tighter than even ones at the same score.
INSTANTIATE_TEST_SUITE_P(
    Bands, WaveSpacingTest,
    ::testing::Values(SpacingCase{0, 0, {3.5f, 4.f}}, SpacingCase{7, 2, {3.5f, 4.f}},
                      SpacingCase{0, 1, {2.5f, 3.f}}, SpacingCase{8, 0, {3.f, 3.5f}},
                      SpacingCase{20, 3, {2.f, 2.5f}}, SpacingCase{21, 4, {2.5f, 3.f}},
                      SpacingCase{99, 5, {1.5f, 2.f}}));

TEST(WaveColumnTest, PlacesTopDownOrBottomUpWithAlternatingStagger) {
    seedRandom(mechtest::kSeed);
    for (int wave = 0; wave < 40; ++wave) {
        const WaveColumn column = planWaveColumn(0, wave, kUnit, 480.f);
        for (int i = 0; i < column.count; ++i) {
            // With the last two arguments at 100 and 320, the sideways offsets are measured from
            // their sum, 420.
            const Vec2 p = waveColumnPosition(column, i, kUnit, 100.f, 320.f);
            // A top-down column hangs from its drawn top; a bottom-up one has its first centre
            // half a unit up, at 16.25, so an unturned obstacle there rests on the lower edge.
            const float expectedY =
                column.isTopDown ? column.top - i * column.spacing : kUnit / 2 + i * column.spacing;
            EXPECT_FLOAT_EQ(p.y, expectedY);
            const float units = (p.x - 420.f) / kUnit;
            // The wider offset falls on even places in a top-down column and on odd places in a
            // bottom-up one, so neighbours alternate between the two ranges and both kinds of
            // column are staggered.
            const bool wide = (i % 2 == 0) == column.isTopDown;
            if (wide) {
                EXPECT_TRUE(units == 2.f || units == 3.f) << units;
            } else {
                EXPECT_TRUE(units == 0.f || units == 2.f) << units;
            }
        }
    }
    resetRandomSource();
}

TEST(WaveColumnTest, ANonPositiveUnitGivesAnEmptyColumn) {
    LogCapture cap;
    // A count of 0 means that a loop over the column places nothing; the capture shows that the
    // refusal is also logged under the function's name.
    EXPECT_EQ(planWaveColumn(0, 0, 0.f, 480.f).count, 0);
    EXPECT_TRUE(cap.contains("planWaveColumn"));
}

class WaveLayerTest : public mechtest::MechanicFixture {
  protected:
    template <class Layer>
    void flyInvincibly(Layer& stage, int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // Set again before each step, so it holds whatever cleared it earlier. It is still set
            // on return, and a test that wants the head to die afterwards has to clear it.
            stage.isUndead = true;
            steer(stage, 240.f);
            step();
        }
    }

    // Every obstacle is wholly on screen or parked above it, never cut by an edge.
    template <class List>
    static void expectNoneCut(const List& enemies, float unit) {
        // An obstacle that would cross an edge is moved as a whole to one unit above the screen,
        // centre at 512.5. A turned diamond reaches about 23 points down from there, to 489.5, and
        // stays out of sight.
        for (const Sprite* enemy : enemies) {
            const Rect box = enemy->getBoundingBox();
            const bool parked = enemy->getPositionY() == 480.f + unit;
            EXPECT_TRUE(parked || (box.getMinY() >= 0.f && box.getMaxY() <= 480.f))
                << box.getMinY() << " " << box.getMaxY();
        }
    }
};

TEST_F(WaveLayerTest, DiamondsComeEvery71FramesTurnedAndScaled) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    EXPECT_FLOAT_EQ(stage->getEnemyUnit(), kUnit);
    EXPECT_FLOAT_EQ(stage->ropeRemoveMargin, kUnit / 2);
    stage->gameStart();
    // The first wave comes on frame 71 and not before: 70 frames leave the list empty and one more
    // fills it. The second half of the test repeats this to show that the count starts afresh
    // after a wave.
    flyInvincibly(*stage, 70);
    EXPECT_TRUE(stage->enemies.empty());
    flyInvincibly(*stage, 1);
    ASSERT_FALSE(stage->enemies.empty());
    EXPECT_EQ(stage->getWaveCount(), 1);
    const size_t firstWave = stage->enemies.size();
    for (const EnemyStage3* enemy : stage->enemies) {
        EXPECT_EQ(enemy->getRotation(), 45.f);
        EXPECT_EQ(enemy->getScaleX(), 1.25f);
        EXPECT_EQ(enemy->getTag(), Stage3Layer::kObstacleTag);
        EXPECT_EQ(enemy->getLocalZOrder(), 101);
    }
    expectNoneCut(stage->enemies, kUnit);
    flyInvincibly(*stage, 70);
    EXPECT_EQ(stage->getWaveCount(), 1);
    flyInvincibly(*stage, 1);
    EXPECT_EQ(stage->getWaveCount(), 2);
    EXPECT_GT(stage->enemies.size(), firstWave);
}

TEST_F(WaveLayerTest, DiamondsAndBlocksShareTheWaveRule) {
    // The same seed gives the first waves of both the same spacing, start and count; only the
    // diamonds' charge draws come in between later on.
    std::vector<float> diamondHeights;
    {
        OpenStage3* stage = build<OpenStage3>();
        ASSERT_TRUE(stage);
        stage->createEnemy(0);
        for (const EnemyStage3* enemy : stage->enemies)
            diamondHeights.push_back(enemy->getPositionY());
        stage->removeFromParent();
    }
    // Building and filling the first stage used up random numbers. Going back to the seed lets the
    // blocks draw from the same start.
    seedRandom(mechtest::kSeed);
    OpenStage10* blocks = build<OpenStage10>();
    ASSERT_TRUE(blocks);
    EXPECT_FLOAT_EQ(blocks->getEnemyUnit(), kUnit);
    blocks->createEnemy(0);
    // Parked obstacles stay in the list, so the sizes agree even where one kind was moved out of
    // sight and the other was not.
    ASSERT_EQ(blocks->enemies.size(), diamondHeights.size());
    for (size_t i = 0; i < diamondHeights.size(); ++i) {
        const Sprite* block = blocks->enemies[i];
        const bool parked = block->getPositionY() == 480.f + kUnit;
        // The kinds can differ in what they park: at a height of 16.25 a block just fits above the
        // lower edge, but a diamond turned by 45 degrees reaches 22.98 down and would be cut. Such
        // pairs are skipped.
        if (!parked && diamondHeights[i] != 480.f + kUnit) {
            EXPECT_EQ(block->getPositionY(), diamondHeights[i]) << i;
        }
        EXPECT_EQ(block->getRotation(), 0.f);
        EXPECT_EQ(block->getScaleX(), 1.25f);
    }
}

TEST_F(WaveLayerTest, NoObstacleIsCutByTheScreenEdgeInAnyWave) {
    OpenStage3* diamonds = build<OpenStage3>();
    OpenStage10* blocks = build<OpenStage10>();
    ASSERT_TRUE(diamonds && blocks);
    for (int wave = 0; wave < 30; ++wave) {
        // The values passed run from 0 to 58, so as scores they fall in all three spacing bands.
        diamonds->createEnemy(wave * 2);
        blocks->createEnemy(wave * 2);
    }
    expectNoneCut(diamonds->enemies, kUnit);
    expectNoneCut(blocks->enemies, kUnit);
}

TEST_F(WaveLayerTest, SomeDiamondsChargeMoreOftenNearTheHeadsHeight) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    const float headY = stage->getPlayer()->getPositionY();
    int near = 0, nearRunning = 0, far = 0, farRunning = 0;
    // The waves are made without stepping a frame, so the head's height stays as read above and no
    // charge has moved yet.
    for (int wave = 0; wave < 150; ++wave) stage->createEnemy(0);
    for (const EnemyStage3* enemy : stage->enemies) {
        // A parked enemy keeps the charge drawn at its own place; skip those.
        if (enemy->getPositionY() == 480.f + kUnit) continue;
        // Near means less than two units, 65 points, above or below the head.
        const bool isNear = std::fabs(enemy->getPositionY() - headY) < 2.f * kUnit;
        (isNear ? near : far) += 1;
        if (enemy->getIsRun()) (isNear ? nearRunning : farRunning) += 1;
        // The charge is carried by an action on the sprite, so the flag and the running action
        // must agree for each diamond.
        EXPECT_EQ(enemy->getIsRun(), enemy->getNumberOfRunningActions() > 0);
    }
    // The rates below mean little on small samples, so these minimums come first.
    ASSERT_GT(near, 100);
    ASSERT_GT(far, 300);
    // The accepted ranges, 0.39 to 0.59 near the head and 0.13 to 0.25 elsewhere, do not overlap,
    // so passing both also shows that nearness raises the chance.
    EXPECT_NEAR(static_cast<double>(nearRunning) / near, 0.49, 0.1);
    EXPECT_NEAR(static_cast<double>(farRunning) / far, 0.19, 0.06);
}

TEST_F(WaveLayerTest, ChargesRushLeftFreezeOnDeathAndGoOnAfterTheRevival) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    const EnemyStage3* runner = nullptr;
    // Charging is a matter of chance, so waves are flown until one brings a charging diamond, 20
    // at most. The first one found is kept.
    for (int wave = 0; wave < 20 && !runner; ++wave) {
        flyInvincibly(*stage, 71);
        for (const EnemyStage3* enemy : stage->enemies) {
            if (enemy->getIsRun() && !runner) runner = enemy;
        }
    }
    ASSERT_TRUE(runner);
    stage->isUndead = false;
    flyInvincibly(*stage, 50);  // past its wait of up to 0.75 s
    // flyInvincibly has set the flag again, so it is cleared once more before the run is ended
    // below.
    stage->isUndead = false;
    const Vec2 before = runner->getPosition();
    step();
    // A charge covers 640 / 240 = 2.67 points a frame in the layer's own coordinates, on top of
    // the scrolling, and keeps its height.
    EXPECT_NEAR(runner->getPositionX(), before.x - 640.f / 240.f, 1e-2f);
    EXPECT_EQ(runner->getPositionY(), before.y);

    ASSERT_TRUE(stage->gameEnd(false));
    // The place is taken after the end of the run, so the 30 steps that follow would show any
    // movement left over.
    const Vec2 frozen = runner->getPosition();
    step(30);
    EXPECT_EQ(runner->getPosition(), frozen);
    stage->gameRestart();
    step(62);
    EXPECT_LT(runner->getPositionX(), frozen.x);
}

TEST_F(WaveLayerTest, TheHeadDiesInsideADiamondButNotInTheCornerOfItsBox) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    stage->createEnemy(0);
    EnemyStage3* enemy = stage->enemies[0];
    // The diamond may have been given a charge; stopping it leaves the test in sole control of its
    // place.
    enemy->stopAllActions();
    Sprite* head = stage->getPlayer();
    // Within the collision reach (0.75 window heights) of a layer that has not scrolled.
    enemy->setPosition(200.f, 240.f);
    // A diamond of side 32.5 reaches 22.98 from its centre along the axes; a point 17 along
    // both axes is 7.8 outside its face, more than the head's radius of 5.
    head->setPosition(217.f, 257.f);
    // Shows that the point is inside the upright box, so a plain box test would have ended the run
    // here and the diamond test must be what spares the head.
    ASSERT_TRUE(enemy->getBoundingBox().containsPoint(head->getPosition()));
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());

    head->setPosition(212.f, 252.f);  // 1.3 outside the face: inside the head's circle
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    // The recorded value says whether the run may be revived.
    EXPECT_TRUE(delegate.endGames[0]);
}

TEST_F(WaveLayerTest, DiamondsBeyondTheCollisionReachAreNotTested) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    stage->createEnemy(0);
    EnemyStage3* enemy = stage->enemies[0];
    enemy->stopAllActions();
    enemy->setPosition(361.f, 240.f);  // 0.75 x 480 = 360
    // The head sits on the diamond's very centre, so nothing but the reach can keep the run going.
    // Moving both from 361 to 359 is the sole change before the run ends.
    stage->getPlayer()->setPosition(enemy->getPosition());
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
    enemy->setPosition(359.f, 240.f);
    stage->getPlayer()->setPosition(enemy->getPosition());
    stage->updateEnemy();
    EXPECT_EQ(delegate.endGames.size(), 1u);
}

TEST_F(WaveLayerTest, BlocksEndTheRunOnABoxTouchWhereverTheyAre) {
    OpenStage10* stage = build<OpenStage10>();
    ASSERT_TRUE(stage);
    stage->createEnemy(0);
    Sprite* block = stage->enemies[0];
    EXPECT_EQ(block->getNumberOfRunningActions(), 0u) << "blocks never charge";
    // Far off screen to the right, beyond where diamonds are tested.
    block->setPosition(900.f, 240.f);
    Sprite* head = stage->getPlayer();
    const float edge = block->getBoundingBox().getMinX();
    float x = edge - 5.f;
    head->setPosition(x, 240.f);
    // Rounding may put the head's right edge slightly past the block's left edge. The loop moves
    // the head left by the smallest step a float allows until they no longer overlap, so the hit
    // must come from touching.
    while (head->getBoundingBox().getMaxX() > edge) {
        x = std::nextafter(x, 0.f);
        head->setPositionX(x);
    }
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u) << "edges touching count";
}

TEST_F(WaveLayerTest, ABlockJustClearOfTheHeadLetsItPass) {
    OpenStage10* stage = build<OpenStage10>();
    ASSERT_TRUE(stage);
    stage->createEnemy(0);
    Sprite* block = stage->enemies[0];
    block->setPosition(300.f, 240.f);
    // The head's radius is 5, so this leaves a gap of half a point: the block begins at 283.75 and
    // the head ends at 283.25.
    stage->getPlayer()->setPosition(block->getBoundingBox().getMinX() - 5.5f, 240.f);
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
}

TEST_F(WaveLayerTest, TheOldestObstacleLeavesHalfAUnitBehindTheRopesEdgeOnePerFrame) {
    OpenStage10* stage = build<OpenStage10>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    flyInvincibly(*stage, 71);
    const size_t count = stage->enemies.size();
    ASSERT_GT(count, 1u);
    // The head moves 2 points a frame: blocks 2 points inside the line stay one more frame.
    const float line = stage->getPlayer()->getPositionX() + 2.f - 0.425f * 320.f - kUnit / 2;
    for (Sprite* block : stage->enemies) block->setPositionX(line + 1.f);
    flyInvincibly(*stage, 1);
    EXPECT_EQ(stage->enemies.size(), count);
    // Far enough behind for every block: still only one goes per frame.
    for (Sprite* block : stage->enemies) block->setPositionX(line - 10.f);
    flyInvincibly(*stage, 1);
    // The next wave is 71 frames after the last, so in these few frames none arrives to hide a
    // removal in the count.
    EXPECT_EQ(stage->enemies.size(), count - 1);
    flyInvincibly(*stage, 1);
    EXPECT_EQ(stage->enemies.size(), count - 2);
    // A removed block must leave the layer's children as well as the list, or it would go on being
    // drawn.
    EXPECT_EQ(mechtest::countChildrenWithTag(*stage, Stage10Layer::kObstacleTag),
              static_cast<int>(count - 2));
}

}  // namespace
