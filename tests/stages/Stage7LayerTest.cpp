// The spinning blades of stage type 6: the waves (and the bottom-up wave cut short at the top of
// a short screen), the spin by score, the exact blade test and the removal past the left edge.
#include <gtest/gtest.h>

#include <cmath>

#include "MechanicTestSupport.h"
#include "engine/View.h"
#include "stages/Stage7Layer.h"

using namespace engine;

namespace {

// Drives the blade stage without running whole games: a test builds a stage, has createEnemy add
// waves, then either measures the new blades or places blades and head by hand and calls
// updateEnemy once per check. The subclass republishes the stage's wave and update members so the
// tests can reach them. Results are read from the blades themselves, from the size of the enemies
// list and from delegate.endGames, while delegate.score feeds the spin rules. A blade's position
// is its pivot near one end, so the distances here are measured from the pivot and not from the
// middle of the image.
class OpenStage7 : public Stage7Layer {
  public:
    using Stage7Layer::createEnemy;
    using Stage7Layer::enemies;
    using Stage7Layer::updateEnemy;
    using StageLayer::isUndead;
};

constexpr float kBlade = 68.f;  // the blade image, 80 points, at scale x 0.85

// The tolerance is a thousandth of a step, not of a point. Sign does not matter: -68 with a step
// of 34 gives -2 and passes, while 51 gives 1.5 and fails.
bool isMultipleOf(float value, float step) {
    const float units = value / step;
    return std::fabs(units - std::round(units)) < 1e-3f;
}

class Stage7LayerTest : public mechtest::MechanicFixture {
  protected:
    // The blades each wave added, for `waves` waves.
    std::vector<std::vector<EnemyStage7*>> makeWaves(OpenStage7& stage, int waves) {
        std::vector<std::vector<EnemyStage7*>> made;
        for (int wave = 0; wave < waves; ++wave) {
            // The list's size before the call marks where the new wave starts, which works because
            // createEnemy appends. The pointers still belong to the stage, so updateEnemy, which
            // can remove blades, must not run while the waves are being gathered.
            const size_t before = stage.enemies.size();
            stage.createEnemy();
            made.emplace_back();
            for (size_t i = before; i < stage.enemies.size(); ++i)
                made.back().push_back(stage.enemies[i]);
        }
        return made;
    }
};

TEST_F(Stage7LayerTest, WavesStackUpwardsAndDownwardsInTurn) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    EXPECT_FLOAT_EQ(stage->getEnemyWidth(), kBlade);
    const float headX = stage->getPlayer()->getPositionX();
    const auto waves = makeWaves(*stage, 40);
    for (size_t wave = 0; wave < waves.size(); ++wave) {
        // A fresh stage starts with a bottom-up wave, so even indexes stack upwards and odd ones
        // hang down from the top.
        const bool isTopDown = wave % 2 == 1;
        if (isTopDown) {
            EXPECT_EQ(waves[wave].size(), 4u) << "a top-down wave is never cut short";
        }
        for (size_t i = 0; i < waves[wave].size(); ++i) {
            const EnemyStage7* blade = waves[wave][i];
            EXPECT_TRUE(blade->getType() == 1 || blade->getType() == -1);
            EXPECT_EQ(blade->getScaleX(), 0.85f);
            EXPECT_EQ(blade->getScaleY(), 0.65f);
            EXPECT_EQ(blade->getAnchorPoint(), Vec2(0.15f, 0.5f));
            EXPECT_TRUE(isMultipleOf(blade->getRotation(), 20.f));
            EXPECT_LE(blade->getRotation(), 200.f);
            // The sideways shift goes in half blades, 34 points each. Even blades lie at 0, 34 or
            // 68 right of the base line and odd ones at the same distances to its left, so the
            // wave zigzags.
            const float dx = blade->getPositionX() - (headX + 400.f);
            EXPECT_TRUE(isMultipleOf(dx, kBlade / 2) && std::fabs(dx) <= kBlade + 1e-3f) << dx;
            if (i % 2 == 0) {
                EXPECT_GE(dx, 0.f);
            } else {
                EXPECT_LE(dx, 0.f);
            }
            const float y = blade->getPositionY();
            if (i == 0) {
                // Top-down waves are measured from the upper edge, so one set of bounds serves
                // both. In quarter blades of 17 points the first pivot is 34, 51 or 68 from its
                // edge.
                const float fromEdge = isTopDown ? 480.f - y : y;
                EXPECT_TRUE(isMultipleOf(fromEdge, kBlade / 4));
                EXPECT_GE(fromEdge, kBlade / 2 - 1e-3f);
                EXPECT_LE(fromEdge, kBlade + 1e-3f);
            } else {
                // Neighbours are 102 or 136 points apart. The sign is turned for a top-down wave,
                // which also proves that no blade is placed back towards the starting edge.
                const float rise = y - waves[wave][i - 1]->getPositionY();
                const float step = isTopDown ? -rise : rise;
                EXPECT_TRUE(std::fabs(step - 1.5f * kBlade) < 1e-2f ||
                            std::fabs(step - 2.f * kBlade) < 1e-2f)
                    << step;
            }
        }
    }
}

TEST_F(Stage7LayerTest, OnAShortScreenABottomUpWaveEndsAtTheFirstBladeAboveTheTop) {
    // The view has to be in place before the stage is built. 640 pixels over 320 design points is
    // a scale of 2, so 700 pixels become a visible height of 350.
    RefPtr<View> view(new View("short", Size(640.f, 700.f)));
    view->setDesignResolutionSize(320.f, 480.f, ResolutionPolicy::FixedWidth);
    Director::getInstance().setView(view);
    ASSERT_EQ(Director::getInstance().getVisibleSize().height, 350.f);
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    int cutShort = 0;
    const auto waves = makeWaves(*stage, 60);
    for (size_t wave = 0; wave < waves.size(); ++wave) {
        if (wave % 2 == 1) {
            EXPECT_EQ(waves[wave].size(), 4u);
            continue;
        }
        for (const EnemyStage7* blade : waves[wave]) {
            EXPECT_LE(blade->getPositionY() - kBlade / 4, 350.f);
        }
        if (waves[wave].size() < 4) {
            ++cutShort;
            // The next blade would have stood more than a quarter blade above the top.
            const float last = waves[wave].back()->getPositionY();
            // The gap that was not drawn is unknown, so the larger one, 136, is used: a last blade
            // at 240 gives 240 + 136 - 17 = 359 and may end the wave, while one at 230 gives 349
            // and may not.
            EXPECT_GT(last + 2.f * kBlade - kBlade / 4, 350.f);
        }
    }
    // Only 30 of the 60 waves are bottom-up and their gaps are random. Both outcomes are possible
    // at this height: 34, 136, 238, 340 fits, but 68, 204, 340 has no room for a fourth blade at
    // 476.
    EXPECT_GT(cutShort, 5);
}

// The scores 7 and 8, and 20 and 21, sit on either side of a change of speed, so a limit moved by
// one fails.
struct SpinCase {
    int score;
    float degreesPerFrame;
};
void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage7SpinTest : public Stage7LayerTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Stage7SpinTest, BladesSpinByTheScoreEachItsOwnWay) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    stage->createEnemy();  // to the right of the screen: spun but not tested
    delegate.score = GetParam().score;
    std::vector<float> before;
    for (const EnemyStage7* blade : stage->enemies) before.push_back(blade->getRotation());
    stage->updateEnemy();
    for (size_t i = 0; i < before.size(); ++i) {
        const EnemyStage7* blade = stage->enemies[i];
        // A positive type turns by a negative angle. At score 8 a blade at 40 degrees ends at 38.5
        // with type 1 and at 41.5 with type -1.
        const float turn =
            blade->getType() > 0 ? -GetParam().degreesPerFrame : GetParam().degreesPerFrame;
        EXPECT_FLOAT_EQ(blade->getRotation(), before[i] + turn);
    }
}

// The middle band spins fastest.
INSTANTIATE_TEST_SUITE_P(Scores, Stage7SpinTest,
                         ::testing::Values(SpinCase{0, 1.0f}, SpinCase{7, 1.0f}, SpinCase{8, 1.5f},
                                           SpinCase{20, 1.5f}, SpinCase{21, 1.25f}));

TEST_F(Stage7LayerTest, TheHeadInsideTheBladesBoxButOffTheBladeLives) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    // The other blades go far away so that only the first can decide the outcome.
    for (size_t i = 1; i < stage->enemies.size(); ++i) stage->enemies[i]->setPosition(-5000.f, 0.f);
    EnemyStage7* blade = stage->enemies[0];
    blade->setPosition(200.f, 240.f);
    // At 45 degrees the box is much larger than the blade, which runs along one diagonal and
    // leaves two corners empty. A plain box test would kill here.
    blade->setRotation(45.f);
    const Rect box = blade->getBoundingBox();
    Sprite* head = stage->getPlayer();
    // The upper right corner of the box is far from a blade pointing down to the right. The
    // update spins the blade by a degree first, which does not bring it near.
    head->setPosition(box.getMaxX() - 6.f, box.getMaxY() - 6.f);
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
    // Turning about the pivot does not move it, so this spot is on the blade whatever the update
    // adds to the angle.
    head->setPosition(blade->getPosition());
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]);
}

TEST_F(Stage7LayerTest, BladesMoreThanAWidthRightOfTheScreenAreNotTested) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    EnemyStage7* blade = stage->enemies[0];
    // The limit is 320 + 68 = 388. The head stands on the pivot both times, so at 388.5 only the
    // limit can prevent the hit, and at 387.5 the same placing kills.
    blade->setPosition(320.f + kBlade + 0.5f, 240.f);
    stage->getPlayer()->setPosition(blade->getPosition());
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
    blade->setPosition(320.f + kBlade - 0.5f, 240.f);
    stage->getPlayer()->setPosition(blade->getPosition());
    stage->updateEnemy();
    EXPECT_EQ(delegate.endGames.size(), 1u);
}

TEST_F(Stage7LayerTest, TheOldestBladeGoesOnceItsPivotIsAWidthPastTheLeftEdge) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    stage->getPlayer()->setPosition(-5000.f, 2000.f);
    stage->createEnemy();
    const size_t count = stage->enemies.size();
    // A pivot at exactly -68 stays, and half a point further it goes. The head was moved far off
    // first so that no hit interferes.
    stage->enemies[0]->setPositionX(-kBlade);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), count);
    stage->enemies[0]->setPositionX(-kBlade - 0.5f);
    stage->updateEnemy();
    EXPECT_EQ(stage->enemies.size(), count - 1);
}

TEST_F(Stage7LayerTest, BladesStopSpinningWhenTheRunEnds) {
    OpenStage7* stage = build<OpenStage7>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    stage->createEnemy();
    ASSERT_TRUE(stage->gameEnd(false));
    const float rotation = stage->enemies[0]->getRotation();
    step(20);
    // Twenty frames would have turned the blade by at least 20 degrees, so exact equality shows
    // that the spin stopped.
    EXPECT_EQ(stage->enemies[0]->getRotation(), rotation);
}

}  // namespace
