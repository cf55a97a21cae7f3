#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/Autopilot.h"
#include "driver/RopePlanner.h"
#include "driver/StageTrials.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "game/GameScene.h"
#include "game/StageLayer.h"
#include "progress/StageManager.h"
#include "support/ScratchDir.h"

namespace {

using Style = Autopilot::Style;

// Frames enough for the autopilot to reach any target of the table.
constexpr int kFrameLimit = 60 * 60 * 5;
constexpr int kSeeds = 3;
const std::string kAssets = std::string(TWINESTEP_SOURCE_DIR) + "/assets";

class AutopilotTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        store_ = new testsupport::ScratchDir();
        trials_ = new driver::StageTrials();
        launched_ = trials_->open(kAssets, store_->path());
    }
    static void TearDownTestSuite() {
        delete trials_;
        delete store_;
    }
    void SetUp() override { ASSERT_TRUE(launched_) << "the game did not launch"; }

    // The ids the game's own table lists.
    static int listedStages() {
        return static_cast<int>(
            engine::FileUtils::getInstance().getValueVectorFromFile("stages.plist").size());
    }
    // The stages the block tests fly: all in the normal build; under the sanitizers, which run
    // some times slower, the first sixty, whose flights take every mechanic through the same code.
    static int flownStages() {
        return TWINESTEP_SANITIZED ? std::min(listedStages(), kSanitizedStages) : listedStages();
    }
    static constexpr int kSanitizedStages = 60;

    static testsupport::ScratchDir* store_;
    static driver::StageTrials* trials_;
    static bool launched_;
};

testsupport::ScratchDir* AutopilotTest::store_ = nullptr;
driver::StageTrials* AutopilotTest::trials_ = nullptr;
bool AutopilotTest::launched_ = false;

TEST(RopePlannerTest, TheFingerGoesDownWhenTheHeadIsSlowerThanItsWayToTheTarget) {
    struct Case {
        float headY, speedY, targetY;
        bool down;
    };
    const Case cases[] = {
        {100.f, 0.f, 200.f, true},    // far below, still: climb
        {300.f, 0.f, 200.f, false},   // far above, still: fall
        {100.f, 4.f, 200.f, false},   // climbing at top speed already
        {300.f, -4.5f, 200.f, true},  // falling faster than the top speed: brake
        {200.f, 0.f, 200.f, false},   // there and still
        {200.f, -0.5f, 200.f, true},  // there but sinking
        {190.f, 0.2f, 200.f, true},   // close below, slower than the gap asks (0.5)
        {190.f, 0.8f, 200.f, false},  // close below, faster than the gap asks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RopePlanner::wantsFinger(c.headY, c.speedY, c.targetY), c.down)
            << "head " << c.headY << " speed " << c.speedY << " target " << c.targetY;
    }
}

// Blocks of five stages, so that ctest flies them side by side.
constexpr int kBlockStages = 5;
constexpr int kBlocks = 40;

class AutopilotBlockTest : public AutopilotTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotBlockTest, ClearsEveryStageOfTheBlockWithinAFewSeeds) {
    const int first = GetParam() * kBlockStages + 1;
    const int last = std::min(first + kBlockStages - 1, flownStages());
    if (first > last) GTEST_SKIP() << "no stage of this block is flown in this build";
    for (int id = first; id <= last; ++id) {
        bool cleared = false;
        std::string tries;
        for (uint64_t seed = 1; seed <= kSeeds && !cleared; ++seed) {
            const driver::TrialOutcome flown = trials_->fly(id, seed, Style::Avoiding, kFrameLimit);
            cleared = flown.cleared;
            tries += " seed " + std::to_string(seed) + ": " + std::to_string(flown.score) + "/" +
                     std::to_string(flown.target) + " in " + std::to_string(flown.frames) +
                     " frames;";
        }
        EXPECT_TRUE(cleared) << "stage " << id << " was never cleared:" << tries;
    }
}

TEST_P(AutopilotBlockTest, NaivePilotsClearNoStageOfTheBlockPastTheFirstTen) {
    const int first = std::max(GetParam() * kBlockStages + 1, 11);
    const int last = std::min(GetParam() * kBlockStages + kBlockStages, flownStages());
    if (first > last) GTEST_SKIP() << "no stage past the tenth in this block is flown here";
    for (int id = first; id <= last; ++id) {
        for (uint64_t seed = 1; seed <= driver::kNaiveSeeds; ++seed) {
            for (const driver::NaivePilot& naive : driver::kNaivePilots) {
                const driver::TrialOutcome flown =
                    trials_->fly(id, seed, naive.style, kFrameLimit, driver::naiveHabits(naive));
                EXPECT_FALSE(flown.cleared)
                    << "stage " << id << " cleared by naive pilot " << static_cast<int>(naive.style)
                    << " " << naive.edgeOffset << " points from its edge, seed " << seed;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AutopilotBlockTest, ::testing::Range(0, kBlocks));

// The human-like pilot's one-try clear share past stage 60, where the targets are tuned to it:
// along the stages it may rise by no more than the tolerance, from any curve stage to any later
// one of the same block of ten or to the first of the next. The tolerance is about five of its 36
// tries: a target is a whole number of points, and one point more or less moves the share of
// some mechanics by a tenth. The safe mechanics (the road, the pillars, the blades) are
// breathers off the curve.
constexpr int kFirstTunedStage = 61;
constexpr double kCurveTolerance = 0.15;
constexpr int kTunedBlocks = 14;
bool isBreather(int mechanic) {
    return mechanic == 4 || mechanic == 5 || mechanic == 6;
}

class HumanLikeCurveTest : public AutopilotTest, public ::testing::WithParamInterface<int> {
  protected:
    double clearShare(int id) {
        int clears = 0, runs = 0;
        for (int seed = 1; seed <= driver::kHumanSeeds; ++seed) {
            for (int reaction : driver::kHumanReactionFrames) {
                const driver::TrialOutcome flown =
                    trials_->fly(id, static_cast<uint64_t>(seed), Style::HumanLike, kFrameLimit,
                                 driver::humanHabits(reaction));
                clears += flown.cleared ? 1 : 0;
                ++runs;
            }
        }
        return static_cast<double>(clears) / runs;
    }
};

TEST_P(HumanLikeCurveTest, TheClearShareFallsAlongTheBlockWithinItsTolerance) {
    if (TWINESTEP_SANITIZED)
        GTEST_SKIP() << "the curve is measured in the normal build; the sanitizers see the same "
                        "code in the block tests";
    const int first = kFirstTunedStage + GetParam() * 10;
    // The block's stages and the first curve stage of the next.
    const int last = std::min(first + 19, listedStages());
    if (first > last) GTEST_SKIP() << "the table ends before stage " << first;
    struct Point {
        int id;
        double share;
    };
    std::vector<Point> curve;
    for (int id = first; id <= last; ++id) {
        if (isBreather(StageManager::getInstance()->getStage(id).stage)) continue;
        curve.push_back({id, clearShare(id)});
        // Of the next block only its first curve stage counts.
        if (id > first + 9) break;
    }
    ASSERT_GE(curve.size(), 5u) << "most stages of a block are on the curve";
    for (size_t a = 0; a < curve.size(); ++a) {
        for (size_t b = a + 1; b < curve.size(); ++b) {
            EXPECT_LE(curve[b].share, curve[a].share + kCurveTolerance)
                << "stage " << curve[b].id << " clears " << curve[b].share << " of tries, stage "
                << curve[a].id << " before it only " << curve[a].share;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tuned, HumanLikeCurveTest, ::testing::Range(0, kTunedBlocks));

TEST_F(AutopilotTest, TheBlocksCoverTheWholeTable) {
    EXPECT_GE(listedStages(), 10);
    EXPECT_LE(listedStages(), kBlocks * kBlockStages) << "add blocks for the longer table";
    EXPECT_LE(listedStages(), kFirstTunedStage - 1 + kTunedBlocks * 10)
        << "add blocks to the curve for the longer table";
}

TEST_F(AutopilotTest, AFlightPlaysTheSameForTheSameSeedAndMeasuresTheOpenings) {
    const driver::TrialOutcome first = trials_->fly(12, 5, Style::Avoiding, 3000);
    const driver::TrialOutcome again = trials_->fly(12, 5, Style::Avoiding, 3000);
    EXPECT_GT(first.frames, 100);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.tightestRoom, again.tightestRoom);
    // Columns of blocks leave a gap that is some head widths across, never the whole screen.
    EXPECT_GT(first.tightestRoom, 5.f);
    EXPECT_LT(first.tightestRoom, 200.f);
}

// The head's height on each frame of a flight of stage 12 by `pilot`, and the frames between its
// finger's changes.
struct Flight {
    std::vector<float> heights;
    int changes = 0;
    int shortestSteadiness = 1000;
};

Flight flyTraced(driver::StageTrials& trials, Autopilot& pilot) {
    Flight flight;
    engine::seedRandom(6);
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(12, GameScene::Start);
    if (!scene) return flight;
    engine::Director::getInstance().replaceScene(scene.get());
    trials.step();
    GameScene* run = Autopilot::findRun();
    if (!run) return flight;
    int frame = 0, lastChange = -1000;
    pilot.setTouchSink([&](engine::TouchPhase phase, int finger, const engine::Vec2& at) {
        if (run->getIsGameStart()) {
            flight.shortestSteadiness = std::min(flight.shortestSteadiness, frame - lastChange);
            lastChange = frame;
            ++flight.changes;
        }
        engine::Director::getInstance().queueTouch(phase, finger, at);
    });
    for (; frame < 1200 && !run->getIsGameOver(); ++frame) {
        pilot.beforeFrame();
        trials.step();
        if (StageLayer* stage = Autopilot::findStage(run); stage && run->getIsGameStart())
            flight.heights.push_back(stage->getPlayer()->getPositionY());
    }
    pilot.handOver();
    trials.step();
    return flight;
}

TEST_F(AutopilotTest, TheHumanLikePilotFliesThePlanLateWithASteadyFinger) {
    Autopilot planner(Style::Avoiding);
    const Flight planned = flyTraced(*trials_, planner);
    ASSERT_GT(planned.heights.size(), 600u);
    // Without lag and with a free finger it is the autopilot itself.
    Autopilot::Habits sharp;
    sharp.reactionFrames = 0;
    sharp.steadyFrames = 1;
    Autopilot same(Style::HumanLike, sharp);
    EXPECT_EQ(flyTraced(*trials_, same).heights, planned.heights);
    struct Case {
        int reaction, steady;
    };
    for (const Case& c : {Case{12, 1}, Case{0, 4}, Case{9, 4}}) {
        Autopilot::Habits habits;
        habits.reactionFrames = c.reaction;
        habits.steadyFrames = c.steady;
        Autopilot human(Style::HumanLike, habits);
        const Flight late = flyTraced(*trials_, human);
        EXPECT_NE(late.heights, planned.heights) << c.reaction << " frames late, " << c.steady;
        EXPECT_GT(late.changes, 20) << "it steered";
        EXPECT_GE(late.shortestSteadiness, c.steady) << c.reaction << " frames late";
    }
    EXPECT_LT(planned.shortestSteadiness, 4) << "the plan alone moves the finger more often";
}

TEST_F(AutopilotTest, TheTightestOpeningCountsOnlyFramesWhereTheHeadIsFree) {
    // Naive pilots fly into the obstacles; the frames where the head touches one are no passage.
    for (int id : {11, 12, 18}) {
        for (const driver::NaivePilot& naive : driver::kNaivePilots) {
            const driver::TrialOutcome flown =
                trials_->fly(id, 1, naive.style, 3000, driver::naiveHabits(naive));
            EXPECT_NE(flown.tightestRoom, 0.f) << "stage " << id;
        }
    }
}

TEST_F(AutopilotTest, AFlightPlaysTheSameWhateverFlewBefore) {
    // The human-like pilot leaves a best score on the stage that the autopilot then flies past.
    const int id = 55;
    const driver::TrialOutcome fresh = trials_->fly(id, 2, Style::Avoiding, kFrameLimit);
    const driver::TrialOutcome human =
        trials_->fly(id, 2, Style::HumanLike, kFrameLimit, driver::humanHabits(12));
    ASSERT_GT(human.score, 0);
    ASSERT_LT(human.score, fresh.score);
    const driver::TrialOutcome again = trials_->fly(id, 2, Style::Avoiding, kFrameLimit);
    EXPECT_EQ(again.frames, fresh.frames);
    EXPECT_EQ(again.score, fresh.score);
    EXPECT_EQ(again.tightestRoom, fresh.tightestRoom);
}

TEST_F(AutopilotTest, EachNaivePilotKeepsToItsHeight) {
    const float height = engine::Director::getInstance().getVisibleSize().height;
    struct Case {
        Style style;
        float edgeOffset;
        float low, high;
    };
    const Case cases[] = {{Style::HugTop, 0.f, height - 40.f, height},
                          {Style::HugBottom, 0.f, 0.f, 40.f},
                          {Style::HugBottom, 80.f, 60.f, 100.f},
                          {Style::HugTop, 45.f, height - 65.f, height - 25.f},
                          {Style::HoldMiddle, 0.f, height / 2.f - 20.f, height / 2.f + 20.f}};
    for (const Case& c : cases) {
        engine::seedRandom(3);
        // A bare stage record of the road's type would fail the head at once; the bars of type
        // 1 stand far enough ahead to leave some frames of free flight.
        engine::RefPtr<engine::Scene> scene = GameScene::createScene(1, GameScene::Start);
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance().replaceScene(scene.get());
        trials_->step();
        Autopilot::Habits habits;
        habits.edgeOffset = c.edgeOffset;
        Autopilot pilot(c.style, habits);
        GameScene* run = Autopilot::findRun();
        ASSERT_NE(run, nullptr);
        for (int frame = 0; frame < 600 && !run->getIsGameStart(); ++frame) {
            pilot.beforeFrame();
            trials_->step();
        }
        ASSERT_TRUE(run->getIsGameStart()) << "the pilot tapped the help layer";
        for (int frame = 0; frame < 200; ++frame) {
            pilot.beforeFrame();
            trials_->step();
        }
        StageLayer* stage = Autopilot::findStage(run);
        ASSERT_NE(stage, nullptr);
        const float y = stage->getPlayer()->getPositionY();
        EXPECT_GE(y, c.low) << static_cast<int>(c.style) << " " << c.edgeOffset;
        EXPECT_LE(y, c.high) << static_cast<int>(c.style) << " " << c.edgeOffset;
        pilot.handOver();
        trials_->step();
    }
}

TEST_F(AutopilotTest, HandingOverLiftsTheFingerAndTouchesNothingMore) {
    engine::seedRandom(4);
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(2, GameScene::Start);
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance().replaceScene(scene.get());
    trials_->step();
    GameScene* run = Autopilot::findRun();
    ASSERT_NE(run, nullptr);
    Autopilot pilot;
    int touches = 0;
    bool wasTouching = false;
    int frame = 0;
    for (; frame < 900; ++frame) {
        pilot.beforeFrame();
        trials_->step();
        StageLayer* stage = Autopilot::findStage(run);
        if (run->getIsGameStart() && stage->getIsTouching() != wasTouching) {
            wasTouching = stage->getIsTouching();
            ++touches;
        }
        if (run->getIsGameStart() && stage->getIsTouching() && touches > 6) break;
    }
    ASSERT_TRUE(pilot.isFingerDown()) << "the run reached the rope through the touch queue";
    pilot.handOver();
    trials_->step();
    StageLayer* stage = Autopilot::findStage(run);
    EXPECT_FALSE(pilot.isFingerDown());
    EXPECT_FALSE(stage->getIsTouching()) << "the finger was lifted";
    for (int more = 0; more < 120 && !run->getIsGameOver(); ++more) {
        pilot.beforeFrame();
        trials_->step();
        EXPECT_FALSE(stage->getIsTouching()) << "frame " << more << " after handing over";
    }
}

}  // namespace
