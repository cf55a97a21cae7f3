// The tutorial as the player meets it: from the title on a fresh install, through a whole play,
// on to the next screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TutorialFixture.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "progress/PrivateUserDefault.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "tutorial/TutorialEndingLayer.h"
#include "tutorial/TutorialHelpLayer.h"

namespace tutorialtest {
namespace {

// Frames given to a pressed skip button before its effect is looked for: 0.2 s.
constexpr int kPressFrames = 12;

class TutorialFlowTest : public TutorialFixture {
  protected:
    // Puts a new title in place of whatever runs, without a transition. The running scene owns the
    // returned title, so the pointer is good until that scene is replaced.
    TitleScene* showTitle() {
        engine::RefPtr<engine::Scene> title = TitleScene::sceneWithStartingUp(true);
        EXPECT_TRUE(title);
        engine::Director::getInstance().replaceScene(title.get());
        step();
        return runningLayer<TitleScene>(TitleScene::kSceneTag);
    }
    void tapPlay(TitleScene* title) {
        engine::Node* menu = title->getChildByTag(TitleScene::kTagPlayMenu);
        tapNode(menu->getChildByTag(TitleScene::kTagPlayButton));
        finishTransition();
    }
    void tapHelpSkip() {
        auto* help = tutorial()->getChildByTag(TutorialScene::kTagHelpLayer);
        tapNode(help->getChildByTag(TutorialHelpLayer::kTagSkipMenu)->getChildren().front().get());
        // The press is waited out first, because finishTransition stops after one frame if no
        // transition has begun by then.
        step(kPressFrames);
        finishTransition();
    }
};

TEST_F(TutorialFlowTest, OnAFreshInstallPlayOpensTheTutorialAndOnceOpenedTheStageSelect) {
    // The scratch store is new, so the flag must still be unset; the route taken by the play
    // button depends on it.
    ASSERT_FALSE(PrivateUserDefault::getIsTutorialDone());
    tapPlay(showTitle());
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->getTransitionScene(), TutorialScene::kTransitionToStageSelect);
    // The flag is set by opening the tutorial, before it is played or skipped.
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone());

    tapHelpSkip();
    auto* stages = runningLayer<StageScene>(StageScene::kSceneTag);
    ASSERT_NE(stages, nullptr);
    EXPECT_FALSE(stages->getWithAdSplash());

    // The same button on a new title now passes the tutorial by, as the flag was kept.
    tapPlay(showTitle());
    EXPECT_EQ(tutorial(), nullptr);
    EXPECT_NE(runningLayer<StageScene>(StageScene::kSceneTag), nullptr);
}

TEST_F(TutorialFlowTest, TheTutorialButtonOpensItAgainAndLeadsBackToTheTitle) {
    // With the flag set the play button would go to the stage select, so this shows that the
    // tutorial's own button doesn't depend on it.
    PrivateUserDefault::setIsTutorialDone(true);
    TitleScene* title = showTitle();
    tapNode(title->getChildByTag(TitleScene::kTagTutorialMenu)->getChildren().front().get());
    finishTransition();
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->getTransitionScene(), TutorialScene::kTransitionToTitle);
    tapHelpSkip();
    EXPECT_NE(runningLayer<TitleScene>(TitleScene::kSceneTag), nullptr);
}

TEST_F(TutorialFlowTest, AWholeClearedPlayFromTheTitleEndsOnTheStageSelect) {
    tapPlay(showTitle());
    // Drops what the way here recorded, so the count below covers the play alone.
    takeHostCalls();
    startPlay();
    steerToTheEnd();
    ASSERT_TRUE(tutorial()->getIsSuccess());
    EXPECT_EQ(tutorial()->getScore(), 3);
    // Counting also empties the record, which lets the last check of this test prove that nothing
    // is reported a second time.
    EXPECT_EQ(countHostCalls("host: reportAchievementWithIndex(1, 0)"), 1);
    // Half a second for the closing overlay to appear.
    step(30);
    auto* ending = tutorial()->getChildByTag<TutorialEndingLayer>(TutorialScene::kTagEndingLayer);
    ASSERT_NE(ending, nullptr);
    tapNode(ending->getChildByTag(TutorialEndingLayer::kTagMenu)->getChildren().front().get());
    finishTransition();
    EXPECT_NE(runningLayer<StageScene>(StageScene::kSceneTag), nullptr);
    EXPECT_EQ(countHostCalls("host: reportAchievementWithIndex(1, 0)"), 0) << "only at the end";
}

TEST_F(TutorialFlowTest, WithoutItsSheetTheTutorialIsNotBuiltAndTheTitleStays) {
    // The title is built while the assets can still be found; the search paths are narrowed after
    // that.
    TitleScene* title = showTitle();
    // The sheets of launch are in the cache already; the tutorial's own cannot be found.
    engine::FileUtils::getInstance().setSearchPaths({"data", "fonts", "sounds"});
    engine::LogCapture log(true);
    EXPECT_FALSE(TutorialScene::createScene(TutorialScene::kTransitionToTitle));
    EXPECT_TRUE(log.contains("the tutorial could not be built"));
    // Calls the button's handler directly. The same title object must still be running afterwards,
    // not a new one.
    title->tutorialTouched();
    finishTransition();
    EXPECT_EQ(runningLayer<TitleScene>(TitleScene::kSceneTag), title);
}

}  // namespace
}  // namespace tutorialtest
