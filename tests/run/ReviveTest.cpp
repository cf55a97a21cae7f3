// Deaths, the revive offer and the video behind it, and the one result that every run ends on.
#include <gmock/gmock.h>

#include "RunFixture.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "game/GameLayer.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "screens/HelpLayer.h"
#include "screens/ReviveLayer.h"

namespace runtest {
namespace {

using desktop::JavaHost;
using ::testing::Contains;

// Fixture whose tests begin in the middle of a run on stage 1, with 2 points of the 20 that clear
// it. Tests then kill the player and follow the way to the result, through the revive offer or
// past it, and check with expectOneResult() that the run was counted once.
class ReviveTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 20, 1}});
        ASSERT_NE(startStage(1), nullptr);
        startRun();
        // Two points leave a score above the saved best of 0, so the first death sets a new best,
        // and a revived run has a score to carry on.
        scorePoint();
        scorePoint();
    }
    ReviveLayer* revive() const {
        return game()->getChildByTag<ReviveLayer>(GameScene::kTagReviveLayer);
    }
    HelpLayer* help() const { return game()->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer); }
    // Counts the result layers by type, because a lookup by tag would find one layer and hide a
    // second.
    int results() const {
        int count = 0;
        for (const auto& child : game()->getChildren())
            count += dynamic_cast<EndingLayer*>(child.get()) ? 1 : 0;
        return count;
    }
    // Dies, waits for the offer and taps the disk: the video is showing.
    void dieAndStartTheVideo() {
        dieOnObstacle();
        step(30);
        ASSERT_NE(revive(), nullptr);
        takeHostCalls();
        tapNode(revive()->getChildByTag(ReviveLayer::kTagDisk));
        ASSERT_FALSE(revive()->getIsTapEnabled());
        ASSERT_THAT(takeHostCalls(), Contains("host: showAdVideo()"));
    }
    // Besides the one layer on screen, both saved play counts must be 1: an end handled twice
    // would show up there. This holds only when the test has finished a single run.
    void expectOneResult() {
        EXPECT_EQ(results(), 1);
        EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
        EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
    }
};

TEST_F(ReviveTest, ADeathOffersTheReviveHalfASecondLater) {
    dieOnObstacle();
    EXPECT_TRUE(game()->getIsGameOver());
    EXPECT_FALSE(game()->getChildByTag(GameScene::kTagScoreLabel)->isVisible());
    EXPECT_FALSE(game()->getPauseMenu()->isEnabled());
    // At 60 frames a second the offer is due at frame 30. Checking at 29 and again one step later
    // fixes the exact frame.
    step(29);
    EXPECT_EQ(revive(), nullptr);
    step(1);
    ASSERT_NE(revive(), nullptr);
    EXPECT_EQ(revive()->getLocalZOrder(), GameScene::kTagReviveLayer);
    EXPECT_EQ(results(), 0);
}

TEST_F(ReviveTest, WithoutAVideoTheResultComesAfterOneSecond) {
    JavaHost::setVideoAvailable(false);
    dieOnObstacle();
    // With no video to offer, the wait is 60 frames instead of 30, and again both sides of the
    // limit are checked.
    step(59);
    EXPECT_EQ(revive(), nullptr);
    EXPECT_EQ(results(), 0);
    step(1);
    EXPECT_EQ(revive(), nullptr);
    expectOneResult();
}

TEST_F(ReviveTest, AFallIsNeverRevived) {
    // The argument true reports a fall. A video is available here, so it is the kind of death that
    // rules out the offer.
    ASSERT_TRUE(stage()->gameEnd(true));
    step(60);
    EXPECT_EQ(revive(), nullptr);
    expectOneResult();
}

TEST_F(ReviveTest, AWatchedVideoRevivesTheRunOnceAndTheNextDeathGoesStraightToTheResult) {
    dieAndStartTheVideo();
    // The finish is reported to the layer in the next frame, and the game scene takes the layer
    // away in the frames after it, hence one step and then two.
    JavaHost::finishVideo();
    step(1);
    EXPECT_TRUE(logs->contains("didVideoAdShowFinish"));
    step(2);
    EXPECT_EQ(revive(), nullptr) << "the game scene removes the revive layer";
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(help()->isReviveMode());
    EXPECT_FALSE(game()->getIsGameOver());
    EXPECT_FALSE(logs->contains("動画視聴に失敗しました"));
    EXPECT_EQ(game()->getChildByTag(ReviveLayer::kFailureMessageOnParent), nullptr);

    // The help layer in its revive mode holds the run until a tap; the score label and the pause
    // button come back once it has gone.
    tapCentre();
    step(8);
    EXPECT_EQ(help(), nullptr);
    EXPECT_TRUE(game()->getChildByTag(GameScene::kTagScoreLabel)->isVisible());
    EXPECT_EQ(game()->getScore(), 2) << "the score goes on from where the run ended";
    EXPECT_TRUE(game()->getPauseMenu()->isEnabled()) << "the revived run can be paused";

    // The revived player is invincible for a while; the next death ends the run for good.
    const int frames = stepUntil([&] { return stage()->gameEnd(false); }, 600);
    // The condition is itself the death: gameEnd(false) returns false while the player is
    // invincible, and the call that returns true ends the run. Reaching 600 frames would mean that
    // the invincibility never wore off.
    ASSERT_LT(frames, 600);
    step(59);
    EXPECT_EQ(revive(), nullptr) << "no revive after a revive, even with a video";
    EXPECT_EQ(results(), 0);
    step(1);
    expectOneResult();
}

TEST_F(ReviveTest, ABestBeatenBeforeTheReviveStandsWhenTheLastDeathAddsNothing) {
    dieAndStartTheVideo();
    JavaHost::finishVideo();
    step(3);
    ASSERT_NE(help(), nullptr);
    tapCentre();
    step(8);
    // No point is scored after the revive, so this second death comes with the same 2 points that
    // the first one already saved as the best.
    ASSERT_LT(stepUntil([&] { return stage()->gameEnd(false); }, 600), 600);
    step(60);
    EndingLayer* ending = game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer);
    ASSERT_NE(ending, nullptr);
    // Compared again at the second death, 2 against a saved 2 would not be a new best. The flag
    // from the first death has to last through the revive for the result to get status 1.
    EXPECT_TRUE(game()->getIsBest()) << "the first death's 2 beat the saved 0";
    EXPECT_EQ(ending->getEndingStatus(), 1);
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(1), 2);
}

TEST_F(ReviveTest, UntouchedTheRingRunsOutInTwoSecondsAndHandsOver) {
    dieOnObstacle();
    step(30);
    ASSERT_NE(revive(), nullptr);
    const int frames = stepUntil([&] { return revive() == nullptr; }, 300);
    // Two seconds are 120 frames, with 2 frames allowed either way for the ring's own steps. If
    // the layer never went, the count would come from the limit of 300 and fail here.
    EXPECT_NEAR(frames, 120, 2);
    EXPECT_EQ(logs->count("timer is end."), 1);
    expectOneResult();
}

TEST_F(ReviveTest, SkipHandsOverAtOnce) {
    dieOnObstacle();
    step(31);
    ASSERT_NE(revive(), nullptr);
    auto* menu = revive()->getChildByTag<engine::Menu>(ReviveLayer::kTagSkipMenu);
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getChildren().front().get());
    // Checked without a step in between: the skip removes the layer and brings the result within
    // the tap itself, with no wait of a second.
    EXPECT_EQ(revive(), nullptr);
    expectOneResult();
}

TEST_F(ReviveTest, AFailedVideoShowsItsMessageOverTheResultForItsFullTime) {
    dieAndStartTheVideo();
    // A close without a finish before it counts as a failed video, so the run goes to its result
    // instead of being revived.
    JavaHost::closeVideo();
    step(1);
    EXPECT_EQ(revive(), nullptr);
    expectOneResult();
    auto* message = game()->getChildByTag<engine::Label>(ReviveLayer::kFailureMessageOnParent);
    ASSERT_NE(message, nullptr) << "the message outlives the revive layer";
    EXPECT_EQ(message->getString(), "動画視聴に失敗しました");
    // The message is a child of the game scene, not of the revive layer, and its z-order keeps it
    // above the result that appears in the same frame.
    EXPECT_GT(message->getLocalZOrder(), GameScene::kTagEndingLayer);
    // One frame has passed already, so the message must still stand after 61 frames and be gone
    // after 81.
    step(60);
    EXPECT_NE(game()->getChildByTag(ReviveLayer::kFailureMessageOnParent), nullptr);
    step(20);
    EXPECT_EQ(game()->getChildByTag(ReviveLayer::kFailureMessageOnParent), nullptr);
}

TEST_F(ReviveTest, ARevivedVideoThatAlsoReportsItsCloseRevivesOnce) {
    dieAndStartTheVideo();
    JavaHost::finishVideo();
    step(3);
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(results(), 0);
    // The layer has unregistered by the time it is removed, so a close reported after the finish
    // has no delegate to reach and cannot add a result to the revived run.
    EXPECT_EQ(VideoAdUtil_Android::getStaticInstance().getDelegate(), nullptr);
}

TEST_F(ReviveTest, ALayerSkippedWhileItsVideoShowsHearsNothingMore) {
    dieAndStartTheVideo();
    // The started video disables the disk but not the skip button, so the layer can go while its
    // video is still showing.
    auto* menu = revive()->getChildByTag<engine::Menu>(ReviveLayer::kTagSkipMenu);
    tapNode(menu->getChildren().front().get());
    ASSERT_EQ(revive(), nullptr);
    EXPECT_EQ(VideoAdUtil_Android::getStaticInstance().getDelegate(), nullptr)
        << "a layer that goes unregisters from the video service";
    // The video ends after the layer has gone: nothing reaches it, nothing is revived.
    JavaHost::finishVideo();
    step(5);
    EXPECT_EQ(help(), nullptr);
    EXPECT_TRUE(game()->getIsGameOver());
    expectOneResult();
}

TEST_F(ReviveTest, ATapNearTheDiskStartsTheVideoAndASecondTapDoesNothing) {
    dieOnObstacle();
    step(30);
    engine::Node* disk = revive()->getChildByTag(ReviveLayer::kTagDisk);
    const engine::Rect box = disk->getBoundingBox();
    takeHostCalls();
    // Just outside the disk, within 10 % of the width.
    tap(engine::Vec2(box.getMaxX() + 20.f, box.getMidY()));
    EXPECT_FALSE(revive()->getIsTapEnabled());
    tapNode(disk);
    int videos = 0;
    // Counts the calls, since a matcher such as Contains would also pass with two videos.
    for (const std::string& call : takeHostCalls()) videos += call == "host: showAdVideo()" ? 1 : 0;
    EXPECT_EQ(videos, 1);
}

TEST_F(ReviveTest, ATapFarFromTheDiskKeepsTheCountdownGoing) {
    dieOnObstacle();
    step(30);
    engine::Node* disk = revive()->getChildByTag(ReviveLayer::kTagDisk);
    const engine::Rect box = disk->getBoundingBox();
    tap(engine::Vec2(box.getMaxX() + 60.f, box.getMaxY() + 60.f));
    // Taps are still enabled, so this one started nothing; the ring then runs out as if untouched
    // and the run ends on its result.
    EXPECT_TRUE(revive()->getIsTapEnabled());
    EXPECT_TRUE(logs->contains("ReviveLayer::onTouchBegan"));
    stepUntil([&] { return revive() == nullptr; }, 300);
    expectOneResult();
}

TEST_F(ReviveTest, AClearScheduledWhenTheDeathComesGivesOneFailedResult) {
    JavaHost::setVideoAvailable(false);
    // Counts on from the 2 points of SetUp: 18 more make 20, the stage's target, and the clear is
    // scheduled but has not yet come.
    for (int i = 2; i < 20; ++i) scorePoint();
    // The player is invincible once the target is reached; a death can still be reported
    // through the game layer before the clear comes.
    static_cast<StageDelegate*>(gameLayer())->endGame(true);
    // Long enough for both the scheduled clear and the 60-frame wait of the death, so a second
    // result would have appeared by now.
    step(70);
    EXPECT_FALSE(game()->getIsSuccess());
    EXPECT_TRUE(logs->contains("clear dropped"));
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 0);
    expectOneResult();
}

TEST_F(ReviveTest, TwoEndReportsInOneFrameGiveOneResult) {
    JavaHost::setVideoAvailable(false);
    game()->endGame(false, true);
    // The second report arrives before a frame has passed. It must be logged and ignored, or the
    // plays would be counted twice.
    game()->endGame(false, true);
    step(61);
    EXPECT_EQ(logs->count("the run has already ended"), 1);
    expectOneResult();
}

}  // namespace
}  // namespace runtest
