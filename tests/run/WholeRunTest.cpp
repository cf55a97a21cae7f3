// Whole runs of the first stage from a fresh store, flown through the real stage layer by
// touches on the screen: to a clear, into a bar with and without a video, and off the screen.
#include <gmock/gmock.h>

#include <vector>

#include "RunFixture.h"
#include "engine/ProgressTimer.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "screens/HelpLayer.h"
#include "screens/ReviveLayer.h"

namespace runtest {
namespace {

using desktop::JavaHost;
using ::testing::ElementsAre;

// Caps a wait at 60 * 90 = 5400 frames, 90 seconds at 60 frames a second, so a run that never
// reaches its end fails its test and does not hang it.
constexpr int kFrameLimit = 60 * 90;

class WholeRunTest : public RunFixture {
  protected:
    // The base fixture comes first, then the stage, then the run. The assertions stop the set-up
    // early, since a run on a missing or changed stage would make the later numbers meaningless.
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NE(startStage(1), nullptr);
        // The gauge values and goal line states expected below hold only for a goal of three.
        ASSERT_EQ(game()->getStage()->score, 3) << "the shipped stage 1";
        startRun();
    }
    EndingLayer* ending() const {
        return game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer);
    }
    ReviveLayer* revive() const {
        return game()->getChildByTag<ReviveLayer>(GameScene::kTagReviveLayer);
    }
    // Steers until the predicate holds, recording the gauge and the goal line at every score.
    bool flyUntil(const std::function<bool()>& done, bool intoBar = false) {
        // The predicate is tested before each steered frame, so a state already reached costs no
        // frame. The score is read on both sides of the steering, which is how a point scored in
        // that frame is noticed.
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (done()) return true;
            const int before = game()->getScore();
            steerStage1(intoBar);
            if (game()->getScore() != before) {
                auto* gauge =
                    game()->getChildByTag<engine::ProgressTimer>(GameScene::kTagGoalGauge);
                // The cast drops the fraction: one point of three gives 33.3 and is kept as 33,
                // two give 66.7 and are kept as 66.
                gauges.push_back(static_cast<int>(gauge->getPercentage()));
                goalLine.push_back(stage()->getIsShowGoalLine());
            }
        }
        // The last steered frame may have met the condition, so it is asked once more after the
        // loop.
        return done();
    }
    // Both lists grow by one entry at each change of score and are not cleared between calls of
    // flyUntil.
    std::vector<int> gauges;
    std::vector<bool> goalLine;
};

TEST_F(WholeRunTest, FliesThroughThreePairsToTheClear) {
    ASSERT_TRUE(flyUntil([&] { return ending() != nullptr; }));
    EXPECT_TRUE(game()->getIsSuccess());
    EXPECT_EQ(game()->getScore(), 3);
    EXPECT_THAT(gauges, ElementsAre(33, 66, 100));
    // The line shows only after the second point, when one more reaches the goal of three.
    EXPECT_THAT(goalLine, ElementsAre(false, true, false));
    EXPECT_TRUE(logs->contains("score is 3"));
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 1);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 1);
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(2));
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(1), 3);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
}

TEST_F(WholeRunTest, ABarWithAVideoOffersTheReviveAndTheRevivedRunClears) {
    ASSERT_TRUE(flyUntil([&] { return game()->getIsGameOver(); }, true));
    EXPECT_FALSE(game()->getIsSuccess());
    // The revive offer is not expected in the frame of the crash, so frames go on running until
    // its layer appears.
    ASSERT_TRUE(flyUntil([&] { return revive() != nullptr; }));
    tapNode(revive()->getChildByTag(ReviveLayer::kTagDisk));
    JavaHost::finishVideo();
    step(3);
    // A revived run waits behind the help layer, and the tap that follows gets it moving again.
    ASSERT_NE(game()->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer), nullptr);
    tapCentre();
    ASSERT_TRUE(flyUntil([&] { return ending() != nullptr; }));
    EXPECT_TRUE(game()->getIsSuccess());
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1) << "a revived run is counted once";
}

TEST_F(WholeRunTest, ABarWithoutAVideoEndsOnTheResult) {
    // Must come before the crash, because this run is expected to go to the result with no offer
    // in between.
    JavaHost::setVideoAvailable(false);
    ASSERT_TRUE(flyUntil([&] { return game()->getIsGameOver(); }, true));
    ASSERT_TRUE(flyUntil([&] { return ending() != nullptr; }));
    EXPECT_EQ(revive(), nullptr);
    EXPECT_FALSE(game()->getIsSuccess());
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
}

TEST_F(WholeRunTest, FallingOffTheScreenIsNeverRevived) {
    // No touch is sent here, so nothing holds the run up. A count below the limit shows that the
    // game ended and the wait did not just run out.
    const int frames = stepUntil([&] { return game()->getIsGameOver(); }, kFrameLimit);
    ASSERT_LT(frames, kFrameLimit);
    // One second of frames gives a wrong revive offer time to show up, and the result time to
    // arrive.
    step(60);
    EXPECT_EQ(revive(), nullptr);
    EXPECT_NE(ending(), nullptr);
}

}  // namespace
}  // namespace runtest
