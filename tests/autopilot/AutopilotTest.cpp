/*
 * Flies stages of the launched game with the autopilot and checks what it achieves. Whole flights
 * go through StageTrials, which reports score, target and frames; the later tests drive an
 * Autopilot by hand, calling beforeFrame and then step for each frame. The rope planner's decision
 * is tested alone, without a launch. The other tests share one launch per suite, so they seed the
 * random numbers or pass a seed before flying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/StageTrials.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/Value.h"
#include "game/Autopilot.h"
#include "game/GameScene.h"
#include "game/RopePlanner.h"
#include "game/StageLayer.h"
#include "support/ScratchDir.h"

namespace {

using Style = Autopilot::Style;

// Frames enough for the autopilot to reach any target of the table.
constexpr int kFrameLimit = 60 * 60 * 5;
// Seeds 1, 2 and 3 are tried in turn, and the first clear ends the tries.
constexpr int kSeeds = 3;
const std::string kAssets = std::string(TWINESTEP_SOURCE_DIR) + "/assets";

class AutopilotTest : public ::testing::Test {
  protected:
    // The scratch directory comes first because the game is opened on its path; teardown deletes
    // them in the opposite order. The block suite inherits both functions, so each suite makes its
    // own launch and sets the shared pointers anew.
    static void SetUpTestSuite() {
        store_ = new testsupport::ScratchDir();
        trials_ = new desktop::StageTrials();
        launched_ = trials_->open(kAssets, store_->path());
    }
    static void TearDownTestSuite() {
        delete trials_;
        delete store_;
    }
    // A failed launch is kept in a flag and asserted here, because a fatal failure in SetUp keeps
    // the test body from using the unopened game.
    void SetUp() override { ASSERT_TRUE(launched_) << "the game did not launch"; }

    // The ids the game's own table lists.
    static int listedStages() {
        // Counted from the file on each call, so the block limits follow the table as it grows or
        // shrinks.
        return static_cast<int>(
            engine::FileUtils::getInstance().getValueVectorFromFile("stages.plist").size());
    }

    static testsupport::ScratchDir* store_;
    static desktop::StageTrials* trials_;
    static bool launched_;
};

testsupport::ScratchDir* AutopilotTest::store_ = nullptr;
desktop::StageTrials* AutopilotTest::trials_ = nullptr;
bool AutopilotTest::launched_ = false;

// The comparison is strict: at the target and still, the head is not slower than it should be, so
// the finger stays up.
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
// Room for 20 * 5 = 100 stages.
constexpr int kBlocks = 20;

class AutopilotBlockTest : public AutopilotTest, public ::testing::WithParamInterface<int> {};

// Block 2 covers stages 11 to 15; a table of 13 would cut it to 11 to 13, and a block wholly past
// the end is skipped. One clear per stage is enough, and the failure message lists each try.
TEST_P(AutopilotBlockTest, ClearsEveryStageOfTheBlockWithinAFewSeeds) {
    const int first = GetParam() * kBlockStages + 1;
    const int last = std::min(first + kBlockStages - 1, listedStages());
    if (first > last) GTEST_SKIP() << "the table ends before stage " << first;
    for (int id = first; id <= last; ++id) {
        bool cleared = false;
        std::string tries;
        for (uint64_t seed = 1; seed <= kSeeds && !cleared; ++seed) {
            const desktop::TrialOutcome flown =
                trials_->fly(id, seed, Style::Avoiding, kFrameLimit);
            cleared = flown.cleared;
            tries += " seed " + std::to_string(seed) + ": " + std::to_string(flown.score) + "/" +
                     std::to_string(flown.target) + " in " + std::to_string(flown.frames) +
                     " frames;";
        }
        EXPECT_TRUE(cleared) << "stage " << id << " was never cleared:" << tries;
    }
}

// Blocks 0 and 1 end at stages 5 and 10, below the raised start of 11, so they skip. From there
// on, a pilot that merely keeps a height must fail, which shows that those stages demand steering.
TEST_P(AutopilotBlockTest, NaivePilotsClearNoStageOfTheBlockPastTheFirstTen) {
    const int first = std::max(GetParam() * kBlockStages + 1, 11);
    const int last = std::min(GetParam() * kBlockStages + kBlockStages, listedStages());
    if (first > last) GTEST_SKIP() << "no stage past the tenth in this block";
    for (int id = first; id <= last; ++id) {
        for (Style naive : {Style::HoldMiddle, Style::HugTop, Style::HugBottom}) {
            const desktop::TrialOutcome flown = trials_->fly(id, 1, naive, kFrameLimit);
            EXPECT_FALSE(flown.cleared)
                << "stage " << id << " cleared by naive pilot " << static_cast<int>(naive);
        }
    }
}

// The end of the range is exclusive: blocks 0 to 19.
INSTANTIATE_TEST_SUITE_P(Table, AutopilotBlockTest, ::testing::Range(0, kBlocks));

// Without the upper check, stages past the last block would go untested without notice.
TEST_F(AutopilotTest, TheBlocksCoverTheWholeTable) {
    EXPECT_GE(listedStages(), 10);
    EXPECT_LE(listedStages(), kBlocks * kBlockStages) << "add blocks for the longer table";
}

// Both flights run in one process, so state that leaks from the first into the second would show
// up as a difference. The room is compared exactly because a true replay repeats the same
// arithmetic.
TEST_F(AutopilotTest, AFlightPlaysTheSameForTheSameSeedAndMeasuresTheOpenings) {
    const desktop::TrialOutcome first = trials_->fly(12, 5, Style::Avoiding, 3000);
    const desktop::TrialOutcome again = trials_->fly(12, 5, Style::Avoiding, 3000);
    // Rules out two flights that match only because both ended at once.
    EXPECT_GT(first.frames, 100);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_EQ(first.score, again.score);
    EXPECT_EQ(first.tightestRoom, again.tightestRoom);
    // Columns of blocks leave a gap that is some head widths across, never the whole screen.
    EXPECT_GT(first.tightestRoom, 5.f);
    EXPECT_LT(first.tightestRoom, 200.f);
}

// Each style flies a new scene from the same seed: first until the run starts, then for 200 frames
// to reach its height before the check.
TEST_F(AutopilotTest, EachNaivePilotKeepsToItsHeight) {
    const float height = engine::Director::getInstance().getVisibleSize().height;
    struct Case {
        Style style;
        float low, high;
    };
    // For a visible height of 480, the bands are 440 to 480, 0 to 40 and 220 to 260.
    const Case cases[] = {{Style::HugTop, height - 40.f, height},
                          {Style::HugBottom, 0.f, 40.f},
                          {Style::HoldMiddle, height / 2.f - 20.f, height / 2.f + 20.f}};
    for (const Case& c : cases) {
        engine::seedRandom(3);
        // A bare stage record of the road's type would fail the head at once; the bars of type
        // 1 stand far enough ahead to leave some frames of free flight.
        engine::RefPtr<engine::Scene> scene = GameScene::createScene(1, GameScene::Start);
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance().replaceScene(scene.get());
        trials_->step();
        Autopilot pilot(c.style);
        GameScene* run = Autopilot::findRun();
        ASSERT_NE(run, nullptr);
        // The cap makes a pilot that never starts the run fail the assertion below instead of
        // looping forever.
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
        EXPECT_GE(y, c.low) << static_cast<int>(c.style);
        EXPECT_LE(y, c.high) << static_cast<int>(c.style);
        // Lifts the finger, with one step to deliver it, so that no held touch is left for the
        // next style's scene.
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
        // Counts changes in both directions. Starting from not touching, odd counts are presses,
        // so the loop's exit at the seventh change falls on the fourth press.
        if (run->getIsGameStart() && stage->getIsTouching() != wasTouching) {
            wasTouching = stage->getIsTouching();
            ++touches;
        }
        // Leaves while the finger is down; otherwise the lift checked below would prove nothing.
        if (run->getIsGameStart() && stage->getIsTouching() && touches > 6) break;
    }
    ASSERT_TRUE(pilot.isFingerDown()) << "the run reached the rope through the touch queue";
    pilot.handOver();
    // The lift reaches the stage during this step, so the stage is read only afterwards.
    trials_->step();
    StageLayer* stage = Autopilot::findStage(run);
    EXPECT_FALSE(pilot.isFingerDown());
    EXPECT_FALSE(stage->getIsTouching()) << "the finger was lifted";
    // The pilot is still called before each frame, to show that after handing over it stays idle.
    // Game over ends the watch early.
    for (int more = 0; more < 120 && !run->getIsGameOver(); ++more) {
        pilot.beforeFrame();
        trials_->step();
        EXPECT_FALSE(stage->getIsTouching()) << "frame " << more << " after handing over";
    }
}

}  // namespace
