// Distance scoring: the slow opening before the first point, a point every 0.75 window widths
// after it, and where the goal and best lines stand.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MechanicTestSupport.h"
#include "stages/DistanceScore.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"

using namespace engine;

namespace {

// Drives DistanceScore in two ways: directly, one advance call per frame with no scene running,
// and through whole mechanics stepped by the fixture. Points arrive through the recording
// delegate, whose score is fed back into the rule and so ends the slow opening. The direct tests
// read the progress and the x of the goal and best lines; the mechanic tests compare the frame
// numbers at which points came. With a window 320 wide, a point takes 240 of progress, gained at
// the opening rate while the score is 0 and at 2 a frame afterwards.
class DistanceScoreTest : public mechtest::MechanicFixture {
  protected:
    // Advances until the next point; answers how many frames it took (0 when none came).
    int framesToNextPoint(DistanceScore& rule, StageLayer& layer, int limit = 1000) {
        // The rule reports a point by calling the delegate, so a changed score is the sign that
        // one came. The limit of 1000 leaves ample room for the slowest opening here, 343 frames.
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
// Shows the rate in a failure message instead of the bytes of the struct.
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
    // The progress restarts at exactly 0 and the overshoot is dropped: 343 frames at 0.7 make
    // 240.1, and the 0.1 is not carried over.
    EXPECT_EQ(rule.getScoreDistance(), 0.f);
    // The score is no longer 0, so progress runs at 2 a frame: 240 / 2 = 120.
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
    // Read once before the loop, since advancing the rule alone runs no frames of the scene and
    // leaves the head where it is.
    const float headX = layer->getPlayer()->getPositionX();
    for (int frame = 0; frame < 100; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    EXPECT_NEAR(rule.getScoreDistance(), 70.f, 1e-3f);
    // The head covers 2 points a frame while progress gains 0.7, which is 0.35 of progress per
    // point travelled. The 170 still missing therefore lies 170 / 0.35, about 486 points, ahead of
    // the head.
    EXPECT_NEAR(lineX(*layer, StageLayer::kBestLineTag), headX + (240.f - 70.f) / 0.35f, 1e-2f);
}

TEST_F(DistanceScoreTest, AfterThePointTheLinesStandTheRemainingDistanceAhead) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    layer->showBestLine();
    DistanceScore rule(1.0f);
    // A score above 0 puts the rule past its opening: 30 frames give 60 of progress, where the
    // opening rate of 1.0 would give 30. The best line then stands 180 ahead.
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
    // Taken before the first advance, so the last check can tell that the rule left the best line
    // alone while the goal line was showing.
    const float bestBefore = lineX(*layer, StageLayer::kBestLineTag);
    DistanceScore rule(0.7f);
    for (int frame = 0; frame < 100; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    const float headX = layer->getPlayer()->getPositionX();
    // The goal line stands at the plain remainder, 240 - 70 = 170 ahead, not at the stretched
    // distance of about 486 that the best line gets at the same progress.
    EXPECT_NEAR(lineX(*layer, StageLayer::kGoalLineTag), headX + 240.f - 70.f, 1e-3f);
    EXPECT_EQ(lineX(*layer, StageLayer::kBestLineTag), bestBefore) << "the best line stays put";
}

TEST_F(DistanceScoreTest, ADeadPlayerEarnsNoMoreDistance) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    DistanceScore rule(1.0f);
    // One frame short of the point: at 1.0 a frame the progress is 239, and the next advance of a
    // living player would reach 240.
    for (int frame = 0; frame < 239; ++frame) rule.advance(0, *layer, &delegate, mechtest::kWidth);
    // A collision earlier in the frame ended the run; the point that was due does not come.
    ASSERT_TRUE(layer->gameEnd(false));
    rule.advance(0, *layer, &delegate, mechtest::kWidth);
    EXPECT_EQ(delegate.score, 0);
    // The progress is frozen at 239: the dead player's frame neither adds to it nor resets it.
    EXPECT_NEAR(rule.getScoreDistance(), 239.f, 1e-3f);
}

TEST_F(DistanceScoreTest, WithoutADelegateProgressStillRunsAndNothingIsReported) {
    StageLayer* layer = build<StageLayer>();
    ASSERT_TRUE(layer);
    DistanceScore rule(1.0f);
    for (int frame = 0; frame < 239; ++frame) rule.advance(0, *layer, nullptr, mechtest::kWidth);
    EXPECT_NEAR(rule.getScoreDistance(), 239.f, 1e-3f);
    // The 240th frame completes the distance, so the progress starts again from 0 even though
    // there is nobody to tell.
    rule.advance(0, *layer, nullptr, mechtest::kWidth);
    EXPECT_EQ(rule.getScoreDistance(), 0.f);
    // The layer was built with this delegate, so a score of 0 also shows that the rule does not
    // reach it by way of the layer.
    EXPECT_EQ(delegate.score, 0);
}

struct MechanicOpeningCase {
    int stageType;
    std::vector<uint64_t> pointFrames;  // frames from the start to each of the first points
};
void PrintTo(const MechanicOpeningCase& c, std::ostream* os) {
    *os << "type " << c.stageType;
}

class MechanicOpeningTest : public DistanceScoreTest,
                            public ::testing::WithParamInterface<MechanicOpeningCase> {
  protected:
    // The mechanic of a stage type, as the game layer maps it.
    StageLayer* buildType(int stageType) {
        // Types 1 and 5 have no entry here; they and unknown numbers give null, which the test's
        // assertion stops on before the layer is used.
        switch (stageType) {
            case 2:
                return buildKeptAlive<Stage10Layer>();
            case 3:
                return buildKeptAlive<Stage8Layer>();
            case 4:
                return buildKeptAlive<Stage4Layer>();
            case 6:
                return buildKeptAlive<Stage7Layer>();
            case 7:
                return buildKeptAlive<Stage5Layer>();
            case 8:
                return buildKeptAlive<Stage6Layer>();
            case 9:
                return buildKeptAlive<Stage2Layer>();
            case 10:
                return buildKeptAlive<Stage3Layer>();
            default:
                return nullptr;
        }
    }
    // Nothing may end the run: the points come from the distance alone.
    template <class Mechanic>
    StageLayer* buildKeptAlive() {
        mechtest::Open<Mechanic>* layer = build<mechtest::Open<Mechanic>>();
        // isUndead is public only through Open<Mechanic>, and the caller gets a plain StageLayer,
        // so the lambda keeps the concrete type. Its raw pointer holds as long as the layer stays
        // a child of gameLayer.
        keepAlive = [layer] { layer->isUndead = true; };
        return layer;
    }
    std::function<void()> keepAlive;
};

TEST_P(MechanicOpeningTest, TheFirstPointsComeAtTheMechanicsOpeningRate) {
    const MechanicOpeningCase& c = GetParam();
    delegate.balance = 1;
    delegate.stageScore = 100;
    StageLayer* layer = buildType(c.stageType);
    ASSERT_NE(layer, nullptr);
    layer->gameStart();
    // The Director's frame count does not start at 0 for this run, so the points are measured from
    // here.
    const uint64_t start = Director::getInstance().getFrameCount();
    // Stops as soon as the expected number of points is in; the cap of 800 frames lies beyond the
    // latest one, 583.
    for (int frame = 0; frame < 800 && delegate.pointFrames.size() < c.pointFrames.size();
         ++frame) {
        // Set again before each step, so a mechanic that clears the flag during one frame is still
        // protected in the next.
        keepAlive();
        // Holding the head near mid-height keeps it off the window's top and bottom.
        steer(*layer, mechtest::kHeight / 2);
        step();
    }
    std::vector<uint64_t> fromStart;
    for (uint64_t at : delegate.pointFrames) fromStart.push_back(at - start);
    // Compares length as well as values, so a point that never came fails here too.
    EXPECT_EQ(fromStart, c.pointFrames);
    EXPECT_TRUE(delegate.endGames.empty());
}

// 240 points of progress before the first point at the opening rate (240 / 0.7, 240 / 0.9 and
// 240 / 1.0 frames, rounded up), then 120 frames a point at the head's own pace.
INSTANTIATE_TEST_SUITE_P(Types, MechanicOpeningTest,
                         ::testing::Values(MechanicOpeningCase{2, {240, 360, 480}},
                                           MechanicOpeningCase{3, {240, 360, 480}},
                                           MechanicOpeningCase{4, {343, 463, 583}},
                                           MechanicOpeningCase{6, {267, 387, 507}},
                                           MechanicOpeningCase{7, {343, 463, 583}},
                                           MechanicOpeningCase{8, {240, 360, 480}},
                                           MechanicOpeningCase{9, {343, 463, 583}},
                                           MechanicOpeningCase{10, {240, 360, 480}}),
                         [](const ::testing::TestParamInfo<MechanicOpeningCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in this
                             // suffix, and it must be unique, which the type number is.
                             return "Type" + std::to_string(info.param.stageType);
                         });

}  // namespace
