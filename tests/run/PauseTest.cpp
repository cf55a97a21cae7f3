// Pausing a run: the pause button, the pause layer's buttons, the app leaving and coming back.
#include <gmock/gmock.h>

#include "GameApp.h"
#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "screens/HelpLayer.h"
#include "screens/PauseLayer.h"
#include "screens/TitleScene.h"

namespace runtest {
namespace {

using desktop::JavaHost;

// Checks how a run is paused and resumed, both from the HUD button and from the app going to the
// background, by comparing the game's pause flag, the director's paused state, the pause layer and
// the stored background flag. SetUp() leaves every PauseTest on stage 1 before play begins, so a
// test that needs a live run calls startRun() first. Leaving the app is simulated by calling the
// GameApp member directly. The last tests open stages whose mechanic type has no layer, where the
// pause layer serves only as a way out.
class PauseTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 20, 1}});
        ASSERT_NE(startStage(1), nullptr);
    }
    engine::Director& director() const { return engine::Director::getInstance(); }
    // Reads through game() without a check, so it can be called only while a game scene is
    // running; once the title has taken over, game() is null.
    PauseLayer* pauseLayer() const {
        return game()->getChildByTag<PauseLayer>(GameScene::kTagPauseLayer);
    }
    // Counts by type rather than by tag, because a lookup by tag returns a single child and could
    // not reveal a second pause layer.
    int pauseLayers() const {
        int count = 0;
        for (const auto& child : game()->getChildren())
            count += dynamic_cast<PauseLayer*>(child.get()) ? 1 : 0;
        return count;
    }
    // The index is the button's place in the menu. During a run 0 goes back to the game and 1 to
    // the title; on a stage that cannot be played, 0 is the way to the title. The pause layer must
    // exist before this is called.
    engine::Node* pauseButton(size_t index) const {
        auto* menu = pauseLayer()->getChildByTag<engine::Menu>(PauseLayer::kTagMenu);
        return menu ? menu->getChildren().at(index).get() : nullptr;
    }
    void tapPauseButtonOfTheHud() {
        engine::Menu* menu = game()->getPauseMenu();
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().front().get());
    }
    // The app goes to the background and comes back.
    void leaveAndReturn() {
        app.applicationDidEnterBackground();
        EXPECT_FALSE(director().isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director().isAnimating());
    }
    GameApp app;
};

TEST_F(PauseTest, ThePauseButtonWorksOnlyDuringPlay) {
    EXPECT_FALSE(game()->getPauseMenu()->isEnabled());
    startRun();
    EXPECT_TRUE(game()->getPauseMenu()->isEnabled());
    // Drops the sounds made while starting, so that the exact match below sees only the tap's own
    // sound.
    takeEffects();
    tapPauseButtonOfTheHud();
    ASSERT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(game()->getIsPause());
    EXPECT_TRUE(director().isPaused());
    EXPECT_FALSE(game()->getPauseMenu()->isEnabled());
    EXPECT_THAT(takeEffects(), ::testing::ElementsAre("SE_Enter.wav"));
    EXPECT_THAT(takeHostCalls(), ::testing::Contains("host: showIconAd(3)"));
}

TEST_F(PauseTest, ThePauseButtonHeldAsTheRunEndsDoesNothingOnRelease) {
    startRun();
    engine::Menu* menu = game()->getPauseMenu();
    ASSERT_NE(menu, nullptr);
    const engine::Node* button = menu->getChildren().front().get();
    // convertToWorldSpace() takes a point in the button's own space, so half its size gives the
    // centre on screen.
    const engine::Vec2 at = button->convertToWorldSpace(
        engine::Vec2(button->getContentSize().width / 2.f, button->getContentSize().height / 2.f));
    // Finger 3 goes down while the button is enabled and lifts at the same point after
    // scoreToClear(). The press began legally, so the release has to be refused because of the
    // state at that later moment.
    touch(engine::TouchPhase::Began, at, 3);
    step();
    scoreToClear();
    touch(engine::TouchPhase::Ended, at, 3);
    step();
    EXPECT_EQ(pauseLayer(), nullptr);
    EXPECT_FALSE(director().isPaused()) << "the result would stand frozen";
}

TEST_F(PauseTest, ATapOutsideTheButtonsLeavesTheRunPaused) {
    startRun();
    tapPauseButtonOfTheHud();
    tap(engine::Vec2(5.f, 5.f));
    EXPECT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(director().isPaused());
    // The log line shows that the pause layer did receive the tap, so the run stayed paused by
    // choice and not because the touch went elsewhere.
    EXPECT_TRUE(logs->contains("PauseLayer::onTouchBegan"));
}

TEST_F(PauseTest, BackToTheGameResumesTheRun) {
    startRun();
    tapPauseButtonOfTheHud();
    // Sets the flag by hand, since a pause from the button involves no background entry; the tap
    // on the first button must still clear it.
    PrivateUserDefault::setIsPauseInBG(true);
    takeHostCalls();
    tapNode(pauseButton(0));
    EXPECT_EQ(pauseLayer(), nullptr);
    EXPECT_FALSE(game()->getIsPause());
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(PrivateUserDefault::getIsPauseInBG());
    EXPECT_TRUE(game()->getPauseMenu()->isEnabled());
    EXPECT_THAT(takeHostCalls(), ::testing::Contains("host: showIconAd(0)"));
    // The game layer watches the background flag again.
    PrivateUserDefault::setIsPauseInBG(true);
    // A single frame is enough for the raised flag to open a new pause layer.
    step();
    EXPECT_NE(pauseLayer(), nullptr);
}

// Calls pauseGame() directly because the HUD menu is disabled after the first pause, so a second
// tap could not test this.
TEST_F(PauseTest, PausingTwiceOpensOnePauseLayer) {
    startRun();
    game()->pauseGame();
    game()->pauseGame();
    EXPECT_EQ(pauseLayers(), 1);
}

TEST_F(PauseTest, BackToTheTitleResumesTheEngineAndLeavesForTheTitle) {
    startRun();
    tapPauseButtonOfTheHud();
    tapNode(pauseButton(1));
    EXPECT_FALSE(director().isPaused()) << "the next scene runs normally";
    // Gives the change of scene 25 frames to finish; it could not advance normally if the director
    // were still paused.
    step(25);
    engine::Scene* running = director().getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running->getChildByTag<TitleScene>(TitleScene::kSceneTag), nullptr);
    EXPECT_EQ(game(), nullptr);
}

TEST_F(PauseTest, BackToTheTitleEndsTheRunSoLeavingTheAppPausesItNoMore) {
    startRun();
    tapPauseButtonOfTheHud();
    GameScene* leaving = game();
    ASSERT_NE(leaving, nullptr);
    tapNode(pauseButton(1));
    // The started flag stays true on a run that has been left, so whether a run is live depends on
    // the game-over flag as well.
    EXPECT_TRUE(leaving->getIsGameOver());
    EXPECT_TRUE(leaving->getIsGameStart());
}

TEST_F(PauseTest, LeavingDuringPlayPausesAndReturningKeepsItPaused) {
    startRun();
    // Coming back restarts the director's animation but not the run: the pause and the stored flag
    // both last until the player taps the first button.
    leaveAndReturn();
    EXPECT_NE(pauseLayer(), nullptr);
    EXPECT_TRUE(director().isPaused());
    EXPECT_TRUE(PrivateUserDefault::getIsPauseInBG());
    tapNode(pauseButton(0));
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(PrivateUserDefault::getIsPauseInBG());
}

TEST_F(PauseTest, LeavingOnTheHelpLayerPausesNothing) {
    leaveAndReturn();
    EXPECT_EQ(pauseLayer(), nullptr);
    EXPECT_FALSE(director().isPaused());
    // A run started after a background entry clears the flag before its first frame.
    EXPECT_TRUE(PrivateUserDefault::getIsPauseInBG());
    startRun();
    EXPECT_FALSE(PrivateUserDefault::getIsPauseInBG());
    // A flag left set would have opened the pause layer within these frames, as one frame suffices
    // in BackToTheGameResumesTheRun.
    step(5);
    EXPECT_EQ(pauseLayer(), nullptr);
}

TEST_F(PauseTest, LeavingWhileTheReviveHelpShowsPausesTheRunOverIt) {
    startRun();
    dieOnObstacle();
    step(30);
    // This button starts the video, and finishVideo() reports its end; only then does the help
    // layer appear in revive mode.
    tapNode(game()->getChildByTag(GameScene::kTagReviveLayer)->getChildByTag(4));
    JavaHost::finishVideo();
    step(3);
    auto* help = game()->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isReviveMode());

    leaveAndReturn();
    ASSERT_NE(pauseLayer(), nullptr);
    // Both layers are on the scene at once, so the pause layer needs the higher order to be drawn
    // over the help.
    EXPECT_GT(pauseLayer()->getLocalZOrder(), help->getLocalZOrder());
    EXPECT_TRUE(director().isPaused());

    tapNode(pauseButton(0));
    EXPECT_FALSE(director().isPaused());
    ASSERT_NE(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr) << "the help layer waits";
    tapCentre();
    step(8);
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
    EXPECT_FALSE(game()->getIsGameOver());
}

TEST_F(PauseTest, LeavingOnTheResultClosesItsPromptAndReturningResumes) {
    JavaHost::setVideoAvailable(false);
    JavaHost::setCanAdRectSplashShow(true);
    PrivateUserDefault::setTotalPlayCount(4);
    startRun();
    for (int i = 0; i < 10; ++i) scorePoint();
    // Written after the ten points and before the run ends: a score of 10 is then below both the
    // target of 20 and the best of 50.
    PrivateUserDefault::setBestScoreWithStage(1, 50);
    ASSERT_TRUE(stage()->gameEnd(true));
    step(60);
    auto* ending = game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer);
    ASSERT_NE(ending, nullptr);
    ASSERT_EQ(ending->getEndingStatus(), 3);
    step(16);
    ASSERT_NE(ending->getChildByTag(EndingLayer::kTagSplash), nullptr) << "the review prompt";
    EXPECT_TRUE(logs->contains("needSplash: 1, type: 1"));

    // Leaving must close the prompt through its close handler and never through the review
    // handler, which the log lines tell apart. The run is already over, so no pause layer follows.
    leaveAndReturn();
    EXPECT_EQ(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);
    EXPECT_TRUE(logs->contains("virtual void EndingLayer::splashCloseTouched()"));
    EXPECT_FALSE(logs->contains("virtual void EndingLayer::reviewTouched()"));
    EXPECT_FALSE(director().isPaused());
    EXPECT_EQ(pauseLayer(), nullptr);
}

TEST_F(PauseTest, AStageWithoutAMechanicOffersOnlyTheWayBackToTheTitle) {
    // Drops the stage that SetUp() started, so that a scene can be built by hand around a record
    // of type 11.
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setContentScaleFactor(2.f);
    engine::RefPtr<GameScene> layer =
        GameScene::createWithRecord(1, StageData{1, 11, 10, 0}, GameScene::Start);
    ASSERT_NE(layer, nullptr);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    scene->addChild(layer.get(), 0, GameScene::kTagInScene);
    director().runWithScene(scene.get());
    EXPECT_TRUE(logs->contains("stage 1 has mechanic type 11, which no layer plays"));
    EXPECT_FALSE(game()->isStagePlayable());
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
    ASSERT_NE(pauseLayer(), nullptr);
    // The pause layer is up although nothing is paused: there is no run to hold, and the director
    // must keep running for the button to lead anywhere.
    EXPECT_FALSE(director().isPaused());

    game()->startGame();
    EXPECT_FALSE(game()->getIsGameStart()) << "nothing to start";
    leaveAndReturn();
    EXPECT_FALSE(director().isPaused());

    tapNode(pauseButton(0));
    step(25);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_NE(director().getRunningScene()->getChildByTag<TitleScene>(TitleScene::kSceneTag),
              nullptr);
}

class UnknownTypeTest : public RunFixture, public ::testing::WithParamInterface<int> {};

// Types 0 and 11 lie just outside the playable 1 to 10. The listed record must be kept as it is,
// with its type and its target of 7, while no stage layer is created and the pause layer takes the
// place of the help.
TEST_P(UnknownTypeTest, AListedStageOfAnUnknownTypeOffersOnlyTheWayBack) {
    useStages({{1, 1, 3, 1}, {2, GetParam(), 7, 1}});
    ASSERT_NE(startStage(2), nullptr);
    EXPECT_EQ(game()->getStage()->stage, GetParam()) << "not the computed mechanic";
    EXPECT_EQ(game()->getStage()->score, 7);
    EXPECT_FALSE(game()->isStagePlayable());
    EXPECT_EQ(stage(), nullptr);
    EXPECT_NE(game()->getChildByTag(GameScene::kTagPauseLayer), nullptr);
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Types, UnknownTypeTest, ::testing::Values(0, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace runtest
