// The bar pairs of stage type 1: layout, narrowing, points, colours and collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/Log.h"
#include "stages/Stage1Layer.h"
#include "support/StageFixture.h"
#include "support/SteeringBot.h"

using namespace engine;

namespace {

// Stage 1 with the state a test sets up or inspects made public.
class OpenStage1Layer : public Stage1Layer {
  public:
    using Stage1Layer::barGap;
    using Stage1Layer::bars;
    using Stage1Layer::barTurn;
    using StageLayer::isUndead;
    using StageLayer::speedY;
};

float openingOf(const OpenStage1Layer& stage, size_t pair) {
    return stage.bars[2 * pair]->getBoundingBox().getMinY() -
           stage.bars[2 * pair + 1]->getBoundingBox().getMaxY();
}

class Stage1LayerTest : public testsupport::StageFixture {
  protected:
    // Flies invincibly (bars and edges refuse the death) through the course for `frames`,
    // calling `watch` after every frame.
    template <class Watch>
    void flyThrough(OpenStage1Layer* stage, int frames, Watch watch) {
        testsupport::SteeringBot bot;
        for (int frame = 0; frame < frames; ++frame) {
            stage->isUndead = true;
            bot.steerStage1(*stage);
            step(1);
            watch(frame);
        }
    }
};

TEST_F(Stage1LayerTest, BuildsThreePairsFromTwoScreensAheadWithTheirOpenings) {
    delegate.balance = 1;
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->bars.size(), 6u);
    EXPECT_FALSE(stage->getIsLineVisible());
    EXPECT_EQ(stage->getBarCount(), 3);
    EXPECT_EQ(stage->bars[0]->getPositionX(), 640.f);
    for (size_t pair = 0; pair < 3; ++pair) {
        Sprite* upper = stage->bars[2 * pair];
        Sprite* lower = stage->bars[2 * pair + 1];
        EXPECT_EQ(upper->getTag(), Stage1Layer::kObstacleTag);
        EXPECT_EQ(lower->getLocalZOrder(), 101);
        EXPECT_EQ(upper->getColor(), Color3B::black());
        EXPECT_EQ(lower->getPositionX(), upper->getPositionX());
        // Low scores: the upper bar's centre at 0.95 or 1.05 window heights.
        EXPECT_TRUE(upper->getPositionY() == 480.f * 0.95f ||
                    upper->getPositionY() == 480.f * 1.05f)
            << upper->getPositionY();
        EXPECT_NEAR(openingOf(*stage, pair), 130.f, 1e-3f);
        if (pair > 0) {
            const float space = upper->getPositionX() - stage->bars[2 * pair - 2]->getPositionX();
            EXPECT_GE(space, 250.f);
            EXPECT_LE(space, 300.f);
            EXPECT_EQ(static_cast<int>(space) % 10, 0);
        }
    }
}

struct GapCase {
    int balance;
    std::vector<float> gapByPair;  // pairs 1 to 10, in the order they are placed
};

class Stage1GapTest : public Stage1LayerTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(Stage1GapTest, OpeningNarrowsByTheBalanceValueAsPairsArePlaced) {
    delegate.balance = GetParam().balance;
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    std::vector<float> gapByPair = {openingOf(*stage, 0), openingOf(*stage, 1),
                                    openingOf(*stage, 2)};
    flyThrough(stage, 1500, [&](int) {
        while (static_cast<int>(gapByPair.size()) < stage->getBarCount()) {
            // Pairs move ahead in turn: the n-th placed is pair (n - 1) mod 3.
            gapByPair.push_back(openingOf(*stage, gapByPair.size() % 3));
        }
    });
    const std::vector<float>& expected = GetParam().gapByPair;
    ASSERT_GE(gapByPair.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(gapByPair[i], expected[i], 1e-3f) << "pair " << i + 1;
    }
    EXPECT_NEAR(gapByPair.back(), expected.back(), 1e-3f) << "the opening never widens again";
}

// Balance 1: 130, then 100, 75 and 55; balance 2: 100, then 75 and 55; any other: 55 throughout.
// The upper bar is placed before the pair is counted and the lower bar after, so a pair takes
// the new opening once the pairs placed before it pass the threshold.
INSTANTIATE_TEST_SUITE_P(Balances, Stage1GapTest,
                         ::testing::Values(GapCase{1,
                                                   {130, 130, 130, 130, 100, 100, 75, 75, 75, 55}},
                                           GapCase{2, {100, 100, 100, 75, 75, 75, 55, 55, 55, 55}},
                                           GapCase{0, {55, 55, 55, 55, 55, 55, 55, 55, 55, 55}},
                                           GapCase{3, {55, 55, 55, 55, 55, 55, 55, 55, 55, 55}},
                                           GapCase{-4, {55, 55, 55, 55, 55, 55, 55, 55, 55, 55}}));

struct HeightCase {
    int score;
    std::set<int> steps;  // every k of f = 0.75 + 0.1 k the moved pairs take, low scores first
    bool alternates;      // highs (k 3 to 5) and lows (k 0 to 2) in turn, by the turn counter
};

class Stage1HeightTest : public Stage1LayerTest,
                         public ::testing::WithParamInterface<HeightCase> {};

TEST_P(Stage1HeightTest, MovedPairsTakeTheirHeightFromTheScoreBand) {
    const HeightCase& c = GetParam();
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    ASSERT_TRUE(stage);
    stage->gameStart();
    std::set<int> steps;
    int placed = stage->getBarCount();
    flyThrough(stage, 4000, [&](int) {
        delegate.score = c.score;
        if (stage->getBarCount() == placed) return;
        placed = stage->getBarCount();
        const Sprite* upper = stage->bars[2 * static_cast<size_t>((placed - 1) % 3)];
        const int k = static_cast<int>(std::lround((upper->getPositionY() / 480.f - 0.75f) / 0.1f));
        steps.insert(k);
        if (c.alternates) {
            // The counter was even before this pair was placed: a low opening.
            EXPECT_EQ(k <= 2, stage->barTurn % 2 == 1) << "pair " << placed << " k " << k;
        }
    });
    EXPECT_GE(placed, 18);
    EXPECT_EQ(steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(Bands, Stage1HeightTest,
                         ::testing::Values(HeightCase{0, {2, 3}, false},
                                           HeightCase{7, {2, 3}, false},
                                           HeightCase{8, {1, 2, 3, 4}, false},
                                           HeightCase{20, {1, 2, 3, 4}, false},
                                           HeightCase{21, {0, 1, 2, 3, 4, 5}, true}),
                         [](const ::testing::TestParamInfo<HeightCase>& info) {
                             return "Score" + std::to_string(info.param.score);
                         });

TEST_F(Stage1LayerTest, APairScoresOnceWhenTheHeadPassesTheUpperBarsCentre) {
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    std::vector<int> scoringFrames;
    int lastScore = 0;
    float lastHeadX = stage->getPlayer()->getPositionX();
    flyThrough(stage, 1200, [&](int frame) {
        const float headX = stage->getPlayer()->getPositionX();
        bool crossedACentre = false;
        for (size_t pair = 0; pair < 3; ++pair) {
            const float centre = stage->bars[2 * pair]->getPositionX();
            crossedACentre |= lastHeadX <= centre && headX > centre;
        }
        EXPECT_EQ(delegate.score - lastScore, crossedACentre ? 1 : 0) << "frame " << frame + 1;
        if (delegate.score != lastScore) scoringFrames.push_back(frame + 1);
        lastScore = delegate.score;
        lastHeadX = headX;
    });
    // The head starts at 80 and moves 2 a frame: it first passes x = 640 at frame 281, while
    // it entered the pair (left edge 622) nine frames before.
    ASSERT_GE(scoringFrames.size(), 3u);
    EXPECT_EQ(scoringFrames[0], 281);
    EXPECT_EQ(delegate.pointsReported, delegate.score);
}

struct TouchCase {
    const char* name;
    // Where the lower bar's top edge and left edge go; an edge not given leaves the bar centred
    // on the head in that direction. The head ends the frame at (82, 240), its box
    // [77, 87] x [235, 245].
    bool placeTop;
    float top;
    bool placeLeft;
    float left;
    bool ends;
};

class Stage1TouchTest : public Stage1LayerTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Stage1TouchTest, BoxesCollideWhenTheyOnlyShareAnEdge) {
    const TouchCase& c = GetParam();
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    stage->speedY = 0.1f;  // level this frame
    const Size bar = stage->bars[1]->getContentSize();
    const Vec2 lower(c.placeLeft ? c.left + bar.width / 2 : 82.f,
                     c.placeTop ? c.top - bar.height / 2 : 240.f);
    stage->bars[0]->setPosition(lower.x, 3000.f);
    stage->bars[1]->setPosition(lower);
    step(1);
    ASSERT_EQ(stage->getPlayer()->getPosition(), Vec2(82, 240));
    EXPECT_EQ(stage->getIsGameEnd(), c.ends);
    EXPECT_EQ(delegate.endGames, c.ends ? std::vector<bool>{true} : std::vector<bool>{});
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Stage1TouchTest,
    ::testing::Values(TouchCase{"TopEdgeOnTheHeadsBottom", true, 235.f, false, 0.f, true},
                      TouchCase{"TopEdgeJustBelow", true, 234.5f, false, 0.f, false},
                      TouchCase{"LeftEdgeOnTheHeadsRight", false, 0.f, true, 87.f, true},
                      TouchCase{"LeftEdgeJustBeyond", false, 0.f, true, 87.5f, false},
                      TouchCase{"CornerOnCorner", true, 235.f, true, 87.f, true}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(Stage1LayerTest, AHeadLeavingTheScreenScoresNothingInThatFrame) {
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    // The head crosses this pair's centre (x 81) in the frame it flies out at the top.
    stage->bars[0]->setPosition(81.f, 3000.f);
    stage->bars[1]->setPosition(81.f, -3000.f);
    stage->getPlayer()->setPositionY(480.f);
    stage->speedY = 0.1f;
    stage->touchBegan(Vec2());
    step(1);
    EXPECT_TRUE(stage->getIsGameEnd());
    EXPECT_EQ(delegate.endGames, std::vector<bool>{true});
    EXPECT_EQ(delegate.score, 0);
}

struct BestCase {
    int best;
    int greyPair;  // -1: none
};

class Stage1BestTest : public Stage1LayerTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(Stage1BestTest, ABestOfOneToThreeGreysThatPairAtTheStart) {
    delegate.bestScore = GetParam().best;
    delegate.stageScore = 2;  // the first pairs never take the goal colour
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    for (size_t pair = 0; pair < 3; ++pair) {
        const Color3B expected = static_cast<int>(pair) == GetParam().greyPair
                                     ? Color3B(127, 127, 127)
                                     : Color3B::black();
        EXPECT_EQ(stage->bars[2 * pair]->getColor(), expected) << "pair " << pair;
        EXPECT_EQ(stage->bars[2 * pair + 1]->getColor(), expected) << "pair " << pair;
    }
}

INSTANTIATE_TEST_SUITE_P(Bests, Stage1BestTest,
                         ::testing::Values(BestCase{0, -1}, BestCase{1, 0}, BestCase{2, 1},
                                           BestCase{3, 2}, BestCase{4, -1}, BestCase{-2, -1}));

TEST_F(Stage1LayerTest, LaterPairsTakeTheGoalAndBestColoursByTheirNumber) {
    delegate.stageScore = 4;
    delegate.bestScore = 5;
    delegate.skinId = 2;
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    std::vector<Color3B> colourByPair;
    int placed = 3;
    flyThrough(stage, 1100, [&](int) {
        while (placed < stage->getBarCount()) {
            const size_t moved = static_cast<size_t>(placed % 3);
            colourByPair.push_back(stage->bars[2 * moved]->getColor());
            EXPECT_EQ(stage->bars[2 * moved + 1]->getColor(), colourByPair.back());
            ++placed;
        }
    });
    ASSERT_GE(colourByPair.size(), 3u);
    EXPECT_EQ(colourByPair[0], Color3B(102, 102, 204)) << "pair 4 reaches the target";
    EXPECT_EQ(colourByPair[1], Color3B(127, 127, 127)) << "pair 5 ties the best";
    EXPECT_EQ(colourByPair[2], Color3B(0, 153, 76)) << "pair 6 is plain";
}

TEST_F(Stage1LayerTest, TheShownMarkerStandsOnTheNextPair) {
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    stage->showGoalLine();
    flyThrough(stage, 200, [](int) {});
    // The head is at 480; pair 0's right edge (658) lies within 0.75 widths ahead.
    EXPECT_EQ(stage->getChildByTag(StageLayer::kGoalStarTag)->getPositionX(), 640.f);
    EXPECT_FALSE(stage->getChildByTag(StageLayer::kGoalLineTag)->isVisible());
}

TEST_F(Stage1LayerTest, TheSteeringBotFliesTheCourseWithoutHelp) {
    delegate.balance = 1;
    OpenStage1Layer* stage = build<OpenStage1Layer>();
    stage->gameStart();
    testsupport::SteeringBot bot;
    for (int frame = 0; frame < 3000 && !stage->getIsGameEnd(); ++frame) {
        bot.steerStage1(*stage);
        step(1);
    }
    EXPECT_FALSE(stage->getIsGameEnd());
    EXPECT_GE(delegate.score, 15);
}

TEST_F(Stage1LayerTest, WithoutADelegateTheBarsStandStill) {
    RefPtr<OpenStage1Layer> stage = makeRef<OpenStage1Layer>(nullptr);
    ASSERT_TRUE(stage);
    gameLayer->addChild(stage.get(), 2, 2);
    EXPECT_NEAR(openingOf(*stage, 0), 55.f, 1e-3f);
    stage->gameStart();
    const Vec2 first = stage->bars[0]->getPosition();
    stage->isUndead = true;
    step(600);
    EXPECT_EQ(stage->bars[0]->getPosition(), first);
}

}  // namespace
