// The pillars of stage type 5: alternating sides, the 25 points of the deadly face, the point
// for passing a pillar's centre, the pillar timing by score and the lines on the next pillar.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "MechanicTestSupport.h"
#include "engine/Log.h"
#include "stages/Stage9Layer.h"

using namespace engine;

namespace {

// Exposes the pillars and the separate list of their face points, so a test can aim at a single
// point and count what is left of both.
class OpenStage9 : public Stage9Layer {
  public:
    using Stage9Layer::createEnemy;
    using Stage9Layer::edgeDots;
    using Stage9Layer::pillars;
    using Stage9Layer::updateEnemy;
    using StageLayer::isUndead;
};

constexpr float kPillarWidth = 140.f;
constexpr float kPillarHeight = 300.f;
// The width of one face point, 12.8 points. Half of it, 6.4, is the distance at which the head's
// centre is hit.
constexpr float kDotWidth = 64.f * 0.2f;

class Stage9LayerTest : public mechtest::MechanicFixture {
  protected:
    // A pillar standing (or hanging) at x, made with the head moved so that it lands there.
    EnemyStage9* pillarAt(OpenStage9& stage, float x) {
        Sprite* head = stage.getPlayer();
        // The head is moved only while the pillar is created and is put back afterwards, so tests
        // can place head and pillars independently.
        const Vec2 kept = head->getPosition();
        // Pillars appear 400 points ahead of the head, so one wanted at 150 needs the head at -250
        // for a moment.
        head->setPositionX(x - 1.25f * 320.f);
        stage.createEnemy();
        head->setPosition(kept);
        return stage.pillars[stage.pillars.size() - 1];
    }
};

TEST_F(Stage9LayerTest, PillarsAlternateSidesFromARandomFirstOne) {
    std::set<bool> firstSides;
    // Fixed seeds make the run repeatable, and eight of them are enough for both sides to come
    // first at least once.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        seedRandom(seed);
        OpenStage9* stage = build<OpenStage9>();
        ASSERT_TRUE(stage);
        // Read before any pillar is created, while the counter still stands for the first one. An
        // even value means it hangs from the top.
        const bool firstHangs = stage->getPillarTurn() % 2 == 0;
        firstSides.insert(firstHangs);
        for (int i = 0; i < 6; ++i) stage->createEnemy();
        for (int i = 0; i < 6; ++i) {
            const EnemyStage9* pillar = stage->pillars[i];
            const bool hangs = (i % 2 == 0) == firstHangs;
            EXPECT_FALSE(pillar->getIsAddedScore());
            EXPECT_EQ(pillar->getTag(), Stage9Layer::kObstacleTag);
            EXPECT_EQ(pillar->getPositionX(), stage->getPlayer()->getPositionX() + 400.f);
            if (hangs) {
                // The pivot is on the edge the pillar grows from, ten points outside the screen. A
                // hanging pillar covers 190 to 490 and a standing one -10 to 290.
                EXPECT_EQ(pillar->getAnchorPoint(), Vec2(0.5f, 1.f));
                EXPECT_EQ(pillar->getPositionY(), 490.f);
            } else {
                EXPECT_EQ(pillar->getAnchorPoint(), Vec2(0.5f, 0.f));
                EXPECT_EQ(pillar->getPositionY(), -10.f);
            }
        }
        // Takes the stage away again, so the next seed starts without the pillars of this one.
        stage->removeFromParent();
    }
    EXPECT_EQ(firstSides.size(), 2u) << "either side can come first";
}

TEST_F(Stage9LayerTest, TwentyFiveInvisiblePointsTraceTheSlantedFace) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    for (int i = 0; i < 2; ++i) stage->createEnemy();
    ASSERT_EQ(stage->edgeDots.size(), 50u);
    for (int p = 0; p < 2; ++p) {
        const EnemyStage9* pillar = stage->pillars[p];
        const Rect box = pillar->getBoundingBox();
        const bool hangs = pillar->getAnchorPoint().y == 1.f;
        for (int k = 0; k < 25; ++k) {
            // The points of all pillars share one flat list, 25 for each in pillar order, so point
            // 3 of the second pillar has index 28.
            const Sprite* dot = stage->edgeDots[p * 25 + k];
            EXPECT_FALSE(dot->isVisible());
            EXPECT_EQ(dot->getScaleX(), 0.2f);
            EXPECT_EQ(dot->getTag(), Stage9Layer::kObstacleTag);
            // Points are 2.8 apart sideways and 12 apart in height. The last one is 75.2 from the
            // left side and 288 from the base, so the face slants from the outer corner to a
            // little past the middle.
            EXPECT_NEAR(dot->getPositionX(), box.getMinX() + 8.f + 0.02f * kPillarWidth * k, 1e-3f);
            const float rise = 0.04f * kPillarHeight * k;
            EXPECT_NEAR(dot->getPositionY(), hangs ? box.getMaxY() - rise : box.getMinY() + rise,
                        1e-3f);
        }
    }
}

TEST_F(Stage9LayerTest, OnlyTheFaceKillsAndOnlyTheHeadsCentreCounts) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    // At 150 the points lie between 88 and 155.2, all left of 192, the bound beyond which they do
    // not kill.
    EnemyStage9* pillar = pillarAt(*stage, 150.f);
    const Rect box = pillar->getBoundingBox();
    Sprite* head = stage->getPlayer();
    // Deep inside the image, right of the face: no point near.
    const bool hangs = pillar->getAnchorPoint().y == 1.f;
    // The head is inside the pillar's box but more than 54 points right of the nearest face point,
    // so overlapping the image alone must not end the run.
    head->setPosition(box.getMaxX() - 10.f, hangs ? box.getMaxY() - 20.f : box.getMinY() + 20.f);
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());

    // The middle one of the 25 points. Its neighbours are 12 points higher and lower, so they
    // cannot cause a hit at the distances tried here.
    const Sprite* dot = stage->edgeDots[12];
    head->setPosition(dot->getPositionX() + kDotWidth / 2, dot->getPositionY());
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty()) << "exactly half a point's width away";
    head->setPosition(dot->getPositionX() + kDotWidth / 2 - 0.05f, dot->getPositionY());
    stage->updateEnemy();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]);
}

TEST_F(Stage9LayerTest, FacePointsRightOfSixTenthsOfTheScreenDoNotKillYet) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    // The centre is at 292, so the face points start at 230 and the whole face is still right of
    // the bound at 192.
    pillarAt(*stage, 0.6f * 320.f + 100.f);
    const Sprite* dot = nullptr;
    for (const Sprite* candidate : stage->edgeDots) {
        if (candidate->getPositionX() >= 0.6f * 320.f) {
            dot = candidate;
            break;
        }
    }
    ASSERT_TRUE(dot);
    // The head sits exactly on the point, at distance zero, so only the position on the screen can
    // prevent the hit.
    stage->getPlayer()->setPosition(dot->getPosition());
    stage->updateEnemy();
    EXPECT_TRUE(delegate.endGames.empty());
}

TEST_F(Stage9LayerTest, APillarScoresWhenTheHeadPassesItsCentreOnePillarAFrame) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    Sprite* head = stage->getPlayer();
    head->setPosition(1000.f, 2000.f);  // clear of every face point
    // Two centres only half a point apart let one movement of the head pass both, which shows how
    // many are counted in one update.
    pillarAt(*stage, 1000.5f);
    pillarAt(*stage, 1001.f);
    stage->updateEnemy();
    EXPECT_EQ(delegate.score, 0) << "not yet past the centre";
    // The head is now past 1000.5 and 1001, yet just the first pillar is marked. The second has to
    // wait for the next update.
    head->setPositionX(1001.5f);
    stage->updateEnemy();
    EXPECT_EQ(delegate.score, 1);
    EXPECT_TRUE(stage->pillars[0]->getIsAddedScore());
    EXPECT_FALSE(stage->pillars[1]->getIsAddedScore());
    stage->updateEnemy();
    EXPECT_EQ(delegate.score, 2);
    stage->updateEnemy();
    EXPECT_EQ(delegate.score, 2) << "each pillar once";
}

struct IntervalCase {
    int score;
    std::set<int> intervals;
};
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage9IntervalTest : public Stage9LayerTest,
                           public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Stage9IntervalTest, PillarsComeByTheScoresSpacing) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->getWaveInterval(), 100);
    // Pillars appear at -4600 and stay ahead of the head, so none is passed and the score under
    // test does not change.
    stage->getPlayer()->setPosition(-5000.f, 2000.f);
    delegate.score = GetParam().score;
    std::set<int> seen;
    int first = 0;
    for (int frame = 1; frame <= 5000; ++frame) {
        const size_t before = stage->pillars.size();
        stage->updateEnemy();
        if (stage->pillars.size() > before) {
            if (first == 0) first = frame;
            // The value read here is the interval just drawn for the next pillar. The starting
            // value of 100 therefore enters the set only if it is drawn again.
            seen.insert(stage->getWaveInterval());
        }
    }
    // Frames are counted from 1, so the first pillar comes once the starting interval of 100 has
    // been exceeded.
    EXPECT_EQ(first, 101);
    EXPECT_EQ(seen, GetParam().intervals);
}

// Score 8 allows the shorter spacing of 100, and score 21 no longer draws 130.
INSTANTIATE_TEST_SUITE_P(Scores, Stage9IntervalTest,
                         ::testing::Values(IntervalCase{0, {110, 120, 130}},
                                           IntervalCase{8, {100, 110, 120, 130}},
                                           IntervalCase{21, {100, 110, 120}}));

TEST_F(Stage9LayerTest, FacePointsLeaveAtTheLeftEdgeAndPillarsWhenFarBehind) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    stage->createEnemy();
    Sprite* head = stage->getPlayer();
    head->setPosition(head->getPositionX(), 2000.f);
    const float left = stage->pillars[0]->getBoundingBox().getMinX();
    // Scroll the layer so the first points have passed the screen's left edge.
    stage->setPositionX(-(left + 8.f + 0.02f * kPillarWidth * 4.5f));
    stage->updateEnemy();
    // The screen's left edge lies halfway between the fifth and sixth points, so five of the 25
    // leave, all in the same update.
    EXPECT_EQ(stage->edgeDots.size(), 20u);
    EXPECT_EQ(stage->pillars.size(), 1u);
    // The pillar's right side is now 141.5 points behind the head, half a point more than the 136
    // to the screen's edge plus a margin of 5. The layer is not moved, so the head's position
    // decides this.
    head->setPositionX(stage->pillars[0]->getBoundingBox().getMaxX() + 136.f + 5.5f);
    stage->updateEnemy();
    EXPECT_TRUE(stage->pillars.empty());
}

TEST_F(Stage9LayerTest, TheShownLineStandsOnTheNextPillarAhead) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    Sprite* head = stage->getPlayer();
    head->setPosition(100.f, 2000.f);
    pillarAt(*stage, 90.f);  // passed
    pillarAt(*stage, 250.f);
    stage->showBestLine();
    stage->updateEnemy();
    // The line takes the x of the pillar's centre and skips the pillar at 90, which the head at
    // 100 has already passed.
    EXPECT_EQ(stage->getChildByTag(StageLayer::kBestLineTag)->getPositionX(), 250.f);
    stage->showGoalLine();
    // Nearer to the head but later in the list, so it shows that the search follows the order of
    // creation, not the distance.
    pillarAt(*stage, 200.f);
    stage->updateEnemy();
    EXPECT_EQ(stage->getChildByTag(StageLayer::kGoalLineTag)->getPositionX(), 250.f)
        << "the first in the list that stands ahead";
}

TEST_F(Stage9LayerTest, TheCountsAreLoggedWhenAPillarComesOrGoes) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    stage->getPlayer()->setPositionY(2000.f);  // above every face point
    LogCapture cap;
    // The pillar is created in the last of these updates, but the counts are written only in the
    // following one, so the log is still empty.
    for (int frame = 0; frame < 101; ++frame) stage->updateEnemy();
    EXPECT_EQ(cap.count("Enemy size: "), 0) << "nothing changed yet";
    stage->updateEnemy();
    EXPECT_TRUE(cap.contains("Enemy size: 1, 25"));
    // Face points leaving do not make the log speak again; the pillar leaving does.
    const float left = stage->pillars[0]->getBoundingBox().getMinX();
    stage->setPositionX(-(left + 8.f + 0.02f * kPillarWidth * 4.5f));
    // Updated twice, because a change is reported one update late and a single call could miss an
    // unwanted entry.
    stage->updateEnemy();
    stage->updateEnemy();
    EXPECT_EQ(stage->edgeDots.size(), 20u);
    EXPECT_EQ(cap.count("Enemy size: "), 1);
    // At 200 points past the right side the pillar is well beyond the removal distance. The first
    // update removes it and the second logs the new count.
    stage->getPlayer()->setPositionX(stage->pillars[0]->getBoundingBox().getMaxX() + 200.f);
    stage->updateEnemy();
    stage->updateEnemy();
    EXPECT_TRUE(cap.contains("Enemy size: 0, "));
    EXPECT_EQ(cap.count("Enemy size: "), 2);
}

}  // namespace
