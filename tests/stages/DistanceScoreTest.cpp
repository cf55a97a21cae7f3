// Distance scoring: the slow opening before the first point, a point every 0.75 window widths
// after it, and where the goal and best lines stand.
#include <gtest/gtest.h>

#include <vector>

#include "MechanicTestSupport.h"
#include "stages/DistanceScore.h"

using namespace engine;

namespace {

class DistanceScoreTest : public mechtest::MechanicFixture {
  protected:
    // Advances until the next point; answers how many frames it took (0 when none came).
    int framesToNextPoint(DistanceScore& rule, StageLayer& layer, int limit = 1000) {
        const int before = delegate.score;
        for (int frame = 1; frame <= limit; ++frame) {
            rule.advance(delegate.score, layer, &delegate, mechtest::kWidth);
            if (delegate.score != before) return frame;
        }
        return 0;
    }
    float lineX(StageLayer& layer, int tag) { return layer.getChildByTag(tag)->getPositionX(); }
};

struct OpeningCase {
    float rate;
    int firstPointFrames;
};
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << "rate " << c.rate;
}

class DistanceOpeningTest : public DistanceScoreTest,
                            public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(DistanceOpeningTest, FirstPointComesAtTheOpeningRateThenEvery120Frames) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    DistanceScore rule(GetParam().rate);
    EXPECT_EQ(framesToNextPoint(rule, *layer), GetParam().firstPointFrames);
    EXPECT_EQ(rule.getScoreDistance(), 0.f);
    EXPECT_EQ(framesToNextPoint(rule, *layer), 120);
    EXPECT_EQ(framesToNextPoint(rule, *layer), 120);
    EXPECT_EQ(delegate.score, 3);
}

// 240 points of progress at the opening rate: 240 / 0.7, 240 / 0.9, 240 / 1.0, rounded up.
INSTANTIATE_TEST_SUITE_P(Rates, DistanceOpeningTest,
                         ::testing::Values(OpeningCase{0.7f, 343}, OpeningCase{0.9f, 267},
                                           OpeningCase{1.0f, 240}));

TEST_F(DistanceScoreTest, BestLineAtScoreZeroStandsWhereTheHeadWillBeAtTheFirstPoint) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    layer->showBestLine();
    DistanceScore rule(0.7f);
    const float headX = layer->getPlayer()->getPositionX();
    for (int frame = 0; frame < 100; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    EXPECT_NEAR(rule.getScoreDistance(), 70.f, 1e-3f);
    EXPECT_NEAR(lineX(*layer, StageLayer::kBestLineTag), headX + (240.f - 70.f) / 0.35f, 1e-2f);
}

TEST_F(DistanceScoreTest, AfterThePointTheLinesStandTheRemainingDistanceAhead) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    layer->showBestLine();
    DistanceScore rule(1.0f);
    delegate.score = 4;
    for (int frame = 0; frame < 30; ++frame) rule.advance(4, *layer, &delegate, mechtest::kWidth);
    const float headX = layer->getPlayer()->getPositionX();
    EXPECT_NEAR(lineX(*layer, StageLayer::kBestLineTag), headX + 240.f - 60.f, 1e-3f);
}

TEST_F(DistanceScoreTest, TheGoalLineTakesPrecedenceAndIgnoresTheOpeningRate) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    layer->showBestLine();
    layer->showGoalLine();
    const float bestBefore = lineX(*layer, StageLayer::kBestLineTag);
    DistanceScore rule(0.7f);
    for (int frame = 0; frame < 100; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    const float headX = layer->getPlayer()->getPositionX();
    EXPECT_NEAR(lineX(*layer, StageLayer::kGoalLineTag), headX + 240.f - 70.f, 1e-3f);
    EXPECT_EQ(lineX(*layer, StageLayer::kBestLineTag), bestBefore) << "the best line stays put";
}

TEST_F(DistanceScoreTest, ADeadPlayerEarnsNoMoreDistance) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    DistanceScore rule(1.0f);
    for (int frame = 0; frame < 239; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    // A collision earlier in the frame ended the run; the point that was due does not come.
    ASSERT_TRUE(layer->gameEnd(false));
    rule.advance(0, *layer, &delegate, mechtest::kWidth);
    EXPECT_EQ(delegate.score, 0);
    EXPECT_NEAR(rule.getScoreDistance(), 239.f, 1e-3f);
}

TEST_F(DistanceScoreTest, WithoutADelegateProgressStillRunsAndNothingIsReported) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    DistanceScore rule(1.0f);
    for (int frame = 0; frame < 239; ++frame) rule.advance(0, *layer, nullptr, mechtest::kWidth);
    EXPECT_NEAR(rule.getScoreDistance(), 239.f, 1e-3f);
    rule.advance(0, *layer, nullptr, mechtest::kWidth);
    EXPECT_EQ(rule.getScoreDistance(), 0.f);
    EXPECT_EQ(delegate.score, 0);
}

}  // namespace
