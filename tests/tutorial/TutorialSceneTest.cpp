// The tutorial scene: what it shows, where it goes, its counter, hints and finger, the skip
// question and the reports at the end of a play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TutorialFixture.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameScene.h"
#include "game/RunPause.h"
#include "progress/PrivateUserDefault.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "tutorial/TutorialEndingLayer.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialSkipLayer.h"

namespace tutorialtest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

constexpr float kW = 320.f;
constexpr float kH = 480.f;
// The skip button's press runs for 0.175 s before it acts.
constexpr int kPressFrames = 12;
// Compared as a whole line, arguments included, wherever ElementsAre is used on the host's calls.
constexpr const char* kAchievement = "host: reportAchievementWithIndex(1, 0)";

// The helpers find their nodes through tutorial() on each call and keep nothing, so they stay
// right when a test opens several tutorials in turn.
class TutorialSceneTest : public TutorialFixture {
  protected:
    engine::MenuItem* skipButton() const {
        return static_cast<engine::MenuItem*>(
            tutorial()->getSkipMenu()->getChildren().front().get());
    }
    // Returns after the button has acted: 12 frames at 1/60 s are 0.2 s, past the press of 0.175 s
    // (10.5 frames). The play runs on during these frames, so positions to compare must be read
    // afterwards.
    void tapSkip() {
        tapNode(skipButton());
        step(kPressFrames);
    }
    // Call it only while the skip question is open; the layer and its menu are taken to be there.
    engine::MenuItem* skipLayerButton(int tag) const {
        auto* layer = tutorial()->getChildByTag(TutorialScene::kTagSkipLayer);
        return layer->getChildByTag(TutorialSkipLayer::kTagMenu)
            ->getChildByTag<engine::MenuItem>(tag);
    }
    engine::Label* counter() const { return tutorial()->getScoreLabel(); }
};

TEST_F(TutorialSceneTest, OpeningStoresTheTutorialDoneFlagAtOnceAndSkippingLeavesItSet) {
    ASSERT_FALSE(PrivateUserDefault::getIsTutorialDone());
    // This scene is only built, never run, so the flag checked below can come from create() alone.
    engine::RefPtr<TutorialScene> built = TutorialScene::create(TutorialScene::kTransitionToTitle);
    ASSERT_TRUE(built);
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone()) << "stored when built, before any play";

    TutorialScene* scene = openTutorial();
    auto* help = scene->getChildByTag<TutorialHelpLayer>(TutorialScene::kTagHelpLayer);
    ASSERT_NE(help, nullptr);
    // This is the help overlay's own skip button. It leaves before any play has started, unlike
    // the scene's skip menu, which is still disabled here.
    tapNode(help->getChildByTag(TutorialHelpLayer::kTagSkipMenu)->getChildren().front().get());
    step(kPressFrames);
    finishTransition();
    EXPECT_NE(runningLayer<TitleScene>(TitleScene::kSceneTag), nullptr);
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone());
}

TEST_F(TutorialSceneTest, ShowsItsPartsWhereTheyBelongAndStartsWithTheSkipButtonOff) {
    TutorialScene* scene = openTutorial();
    EXPECT_EQ(scene->getTag(), TutorialScene::kTagInScene);
    // Each part's tag is also its z-order, so a part added under one of these tags has to be added
    // at the same depth. A hint is missing from the list because it exists only while it shows.
    for (int tag : {1, 2, 3, 6, 7, 8, 9}) {
        SCOPED_TRACE(tag);
        ASSERT_NE(scene->getChildByTag(tag), nullptr);
        EXPECT_EQ(scene->getChildByTag(tag)->getLocalZOrder(), tag);
    }
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagHint), nullptr);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagBackground)->getContentSize(),
              engine::Size(kW, kH));

    const engine::Node* finger = scene->getChildByTag(TutorialScene::kTagFinger);
    // On the 320 x 480 window this is (160, 96).
    EXPECT_EQ(finger->getPosition(), engine::Vec2(kW / 2, 0.2f * kH));
    EXPECT_EQ(finger->getOpacity(), 0);

    const engine::Rect mark = scene->getChildByTag(TutorialScene::kTagStatusMark)->getBoundingBox();
    // The mark's top right corner lies at (307.5, 465).
    EXPECT_FLOAT_EQ(mark.getMaxX(), kW - 12.5f);
    EXPECT_FLOAT_EQ(mark.getMaxY(), kH - 15.f);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagStatusMark)->getOpacity(), 0);

    const engine::Label* score = counter();
    EXPECT_FALSE(score->isVisible());
    EXPECT_EQ(score->getString(), "0");
    EXPECT_EQ(score->getOpacity(), 217);
    EXPECT_FLOAT_EQ(score->getBoundingBox().getMaxX(), kW - 5.f);
    // The counter hangs from the mark: its top edge is 15 points under the mark's bottom edge, so
    // moving or resizing the mark moves the counter too.
    EXPECT_FLOAT_EQ(score->getBoundingBox().getMaxY(), mark.getMinY() - 15.f);

    const engine::Rect skip = skipButton()->getBoundingBox();
    // The button's box is in its menu's coordinates. Its top left corner is converted to the
    // world's before it is compared with the window's edges.
    const engine::Vec2 corner =
        scene->getSkipMenu()->convertToWorldSpace(engine::Vec2(skip.getMinX(), skip.getMaxY()));
    EXPECT_FLOAT_EQ(corner.x, 12.5f);
    EXPECT_FLOAT_EQ(corner.y, kH - 15.f);
    EXPECT_FALSE(scene->getSkipMenu()->isEnabled());
    EXPECT_FALSE(scene->getIsGameStart());
    EXPECT_FALSE(runpause::isRunPaused(scene));
}

TEST_F(TutorialSceneTest, EnteringHidesTheIconAdvertAndTracksTheTutorialsStart) {
    openTutorial();
    // ElementsAre fixes the order and the number of calls as well as their text, so one more host
    // call on entering fails this test.
    EXPECT_THAT(takeHostCalls(),
                ElementsAre("host: showIconAd(0)", "host: sendStartTracking(99999)"));
}

TEST_F(TutorialSceneTest, LeavingGoesToTheSceneItsTransitionCodeNames) {
    struct Case {
        int code;
        const char* expected;
    };
    // Code 7 stands for a value with no scene of its own: it lands on the title, as 0 does.
    const Case cases[] = {{0, "title"}, {1, "stage select"}, {2, "stage 1"}, {7, "title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        TutorialScene* scene = openTutorial(c.code);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getTransitionScene(), c.code);
        // Called directly, this leaves without a play having been started. It sets the game over
        // flag all the same, so that flag alone does not tell that a play has ended.
        scene->endTouched();
        EXPECT_TRUE(scene->getIsGameOver());
        finishTransition();
        const std::string where = c.expected;
        if (where == "title") {
            EXPECT_NE(runningLayer<TitleScene>(TitleScene::kSceneTag), nullptr);
        } else if (where == "stage select") {
            auto* stages = runningLayer<StageScene>(StageScene::kSceneTag);
            ASSERT_NE(stages, nullptr);
            // The stage select has to open without its advert splash when it is reached from the
            // tutorial.
            EXPECT_FALSE(stages->getWithAdSplash());
        } else {
            auto* game = runningLayer<GameScene>(GameScene::kTagInScene);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->getStageId(), 1);
            EXPECT_FALSE(game->getIsGameStart()) << "a fresh run behind its help layer";
        }
    }
}

TEST_F(TutorialSceneTest, LeavingFadesForAThirdOfASecondAndIsAskedForOnce) {
    TutorialScene* scene = openTutorial();
    scene->endTouched();
    // The second request must change nothing; a second SE_Enter.wav in the list below would show
    // that it had been acted on.
    scene->endTouched();
    step();
    ASSERT_TRUE(engine::Director::getInstance().isInTransition());
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"SE_Enter.wav"});
    // With the step above this makes 17 frames (0.283 s), when the fade must still run. Two more
    // make 19 (0.317 s), when it must be over.
    step(16);
    EXPECT_TRUE(engine::Director::getInstance().isInTransition());
    step(2);
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
    EXPECT_NE(runningLayer<TitleScene>(TitleScene::kSceneTag), nullptr);
}

TEST_F(TutorialSceneTest, TheSheetStaysLoadedWhileATutorialLivesAndGoesWithTheLast) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    ASSERT_FALSE(cache.isSheetLoaded(TutorialScene::kSheet));
    engine::RefPtr<TutorialScene> first = TutorialScene::create(0);
    // Two tutorials live at once here, as can happen when one replaces another. The sheet may go
    // only with the last of them, not with the first to be destroyed.
    engine::RefPtr<TutorialScene> second = TutorialScene::create(0);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(cache.isSheetLoaded(TutorialScene::kSheet));
    first = nullptr;
    EXPECT_TRUE(cache.hasSpriteFrame("tutorial_btn_skip.png")) << "the second still needs it";
    second = nullptr;
    EXPECT_FALSE(cache.isSheetLoaded(TutorialScene::kSheet));
    EXPECT_FALSE(cache.hasSpriteFrame("tutorial_btn_skip.png"));
    // This frame must survive, so removing the tutorial's sheet may not empty the whole cache.
    EXPECT_TRUE(cache.hasSpriteFrame("main_rope.png")) << "the launch sheets stay";

    // The same rule for a tutorial that really ran: the scene is released when the transition is
    // done, and the sheet goes with it.
    openTutorial()->endTouched();
    finishTransition();
    EXPECT_FALSE(cache.isSheetLoaded(TutorialScene::kSheet)) << "unloaded once the fade is over";
}

TEST_F(TutorialSceneTest, TheCounterShowsFromTheFirstPointWithTheCoinSound) {
    TutorialScene* scene = openTutorial();
    // The capture has to exist before updateScore() is called, or the log line is missed.
    engine::LogCapture log(true);
    scene->updateScore();
    EXPECT_TRUE(counter()->isVisible());
    EXPECT_EQ(counter()->getString(), "1");
    EXPECT_TRUE(log.contains("score is 1"));
    scene->updateScore();
    EXPECT_EQ(counter()->getString(), "2");
    EXPECT_EQ(scene->getScore(), 2);
    // The list holds both points' sounds and nothing else, so each point plays exactly one.
    EXPECT_THAT(playedEffects(), ElementsAre("coin03.mp3", "coin03.mp3"));
}

TEST_F(TutorialSceneTest, AHintFadesInHoldsFadesOutAndGoesAndANewOneReplacesItAtOnce) {
    TutorialScene* scene = openTutorial();
    scene->showText("tutorial_text_top.png");
    auto* hint = scene->getChildByTag<engine::Sprite>(TutorialScene::kTagHint);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getOpacity(), 0);
    EXPECT_FLOAT_EQ(hint->getBoundingBox().getMaxY(), kH - 105.f);
    EXPECT_FLOAT_EQ(hint->getBoundingBox().getMidX(), kW / 2);
    // 30 frames are the half second of the fade in. The 60 after them bring the hint to 1.5 s, the
    // end of its hold, with the fade out still to come.
    step(30);
    EXPECT_EQ(hint->getOpacity(), 204);
    step(60);
    EXPECT_EQ(hint->getOpacity(), 204) << "held for a second";

    // The first hint is still on screen here. The new one must take its place and start its own
    // two seconds, whatever was left of the old one's time. The pointer `hint` is not used from
    // here on, since its sprite has left the scene.
    scene->showText("tutorial_text_bottom.png");
    auto* next = scene->getChildByTag<engine::Sprite>(TutorialScene::kTagHint);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getSpriteFrame(), frame("tutorial_text_bottom.png"));
    int hints = 0;
    // getChildByTag() gives back a single child, so only a count can show that the old hint is
    // gone.
    for (const auto& child : scene->getChildren())
        hints += child->getTag() == TutorialScene::kTagHint;
    EXPECT_EQ(hints, 1);
    // Two seconds are 120 frames. The hint is looked for at 119 and again at 121, which leaves one
    // frame of play on either side.
    step(119);
    EXPECT_NE(scene->getChildByTag(TutorialScene::kTagHint), nullptr);
    step(2);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagHint), nullptr) << "gone after 2 s";
}

TEST_F(TutorialSceneTest, TheFingerFadesInAndTapsUntilHidden) {
    TutorialScene* scene = openTutorial();
    auto* finger = scene->getChildByTag<engine::Sprite>(TutorialScene::kTagFinger);
    scene->showFinger();
    step(10);
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_EQ(finger->getSpriteFrame(), frame("tutorial_finger_1.png"));
    // The pictures are compared at frames 10, 52 and 94 and read 1, 2, 1. The third look proves
    // that the animation repeats.
    step(42);
    EXPECT_EQ(finger->getSpriteFrame(), frame("tutorial_finger_2.png"));
    step(42);
    EXPECT_EQ(finger->getSpriteFrame(), frame("tutorial_finger_1.png")) << "for ever";
    scene->hideFinger();
    EXPECT_EQ(finger->getOpacity(), 0);
    // Hiding must also stop the actions: a tapping animation left running would still be there at
    // the next showFinger(). No frame is stepped, so both effects have to be immediate.
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
}

TEST_F(TutorialSceneTest, StartingThePlayEnablesSkipBlinksTheMarkAndShowsTheFinger) {
    TutorialScene* scene = openTutorial();
    startPlay();
    step(10);
    EXPECT_TRUE(scene->getSkipMenu()->isEnabled());
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagHelpLayer), nullptr);
    const engine::Node* mark = scene->getChildByTag(TutorialScene::kTagStatusMark);
    EXPECT_GT(mark->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagFinger)->getOpacity(), 255);
    scene->startGame();
    // A second startGame() that was not ignored would put another blink on the mark and make this
    // count 2.
    EXPECT_EQ(mark->getNumberOfRunningActions(), 1u) << "a second start changes nothing";
}

TEST_F(TutorialSceneTest, SkippingPausesEverythingAndNoResumesExactlyWhereThePlayStopped) {
    TutorialScene* scene = openTutorial();
    startPlay();
    for (int i = 0; i < 200; ++i) steerAndStep();
    // The finger is lifted before the pause and again before the resume, because the speed
    // expected further down, 0.1 lower, holds only for a frame flown with the finger up.
    setFinger(false);
    step();
    // Cleared here so that the audio checks below see only what the skip button and the question
    // cause.
    engine::AudioEngine::getInstance().clearCalls();
    tapSkip();
    ASSERT_NE(scene->getChildByTag<TutorialSkipLayer>(TutorialScene::kTagSkipLayer), nullptr);
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    EXPECT_TRUE(play()->isPaused());
    EXPECT_TRUE(runpause::isRunPaused(scene));
    EXPECT_FALSE(scene->getSkipMenu()->isEnabled());
    EXPECT_EQ(countAudioCalls("pauseAllEffects"), 1);
    EXPECT_EQ(countAudioCalls("pauseBackgroundMusic"), 1);
    EXPECT_THAT(playedEffects(), ElementsAre("SE_Enter.wav"));

    // Read after tapSkip(), because the play flew on while the button was being pressed. These are
    // the values of the paused frame.
    const engine::Vec2 head = play()->getPlayer()->getPosition();
    const float speed = play()->getSpeedY();
    const size_t segments = play()->getRopes().size();
    const float scroll = play()->getPositionX();
    // Neither two seconds of frames nor a finger held down may reach the paused play, so the head
    // and the rope have to stay as they were.
    setFinger(true);
    step(120);
    setFinger(false);
    step();
    EXPECT_EQ(play()->getPlayer()->getPosition(), head);
    EXPECT_EQ(play()->getRopes().size(), segments);

    tapNode(skipLayerButton(TutorialSkipLayer::kTagNoButton));
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_FALSE(play()->isPaused());
    EXPECT_FALSE(runpause::isRunPaused(scene));
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagSkipLayer), nullptr);
    EXPECT_TRUE(scene->getSkipMenu()->isEnabled());
    // The frame that resumed ran one frame of play on from the paused one.
    EXPECT_FLOAT_EQ(play()->getPlayer()->getPositionX(), head.x + 2.f);
    // With the finger up, one frame takes 0.1 from the vertical speed. A resume that caught up on
    // the paused time, or that took the earlier touch into account, would give another value.
    EXPECT_FLOAT_EQ(play()->getSpeedY(), speed - 0.1f);
    // The layer scrolls 2 points left while the head moves 2 points right within it, so the head
    // keeps its place on the screen.
    EXPECT_FLOAT_EQ(play()->getPositionX(), scroll - 2.f);
    EXPECT_EQ(play()->getRopes().size(), segments);
    // The first sound belongs to the skip button, the second to the No button.
    EXPECT_THAT(playedEffects(), ElementsAre("SE_Enter.wav", "SE_Enter.wav"));
    EXPECT_EQ(countAudioCalls("resumeAllEffects"), 0) << "paused effects stay paused";
}

TEST_F(TutorialSceneTest, YesOnTheSkipQuestionLeavesTheTutorial) {
    TutorialScene* scene = openTutorial(TutorialScene::kTransitionToStageSelect);
    startPlay();
    tapSkip();
    tapNode(skipLayerButton(TutorialSkipLayer::kTagYesButton));
    // The director has to be running again for the fade to the next scene to play out.
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_TRUE(scene->getIsGameOver());
    finishTransition();
    EXPECT_NE(runningLayer<StageScene>(StageScene::kSceneTag), nullptr);
    // The report belongs to the end of a play. Leaving by the skip question sets the game over
    // flag but must not send it.
    EXPECT_EQ(countHostCalls(kAchievement), 0) << "a skipped play has no end";
}

TEST_F(TutorialSceneTest, TheSkipButtonCannotOpenASecondQuestionNorActAfterTheEnd) {
    TutorialScene* scene = openTutorial();
    startPlay();
    tapNode(skipButton());
    // The second tap comes before the frames that let the first press finish, so it tests the
    // button while it is busy.
    tapNode(skipButton());
    step(kPressFrames);
    int questions = 0;
    for (const auto& child : scene->getChildren())
        questions += child->getTag() == TutorialScene::kTagSkipLayer;
    EXPECT_EQ(questions, 1);
    // This call goes past the disabled menu, so pauseGame() itself has to refuse while a question
    // is open.
    scene->pauseGame();
    questions = 0;
    for (const auto& child : scene->getChildren())
        questions += child->getTag() == TutorialScene::kTagSkipLayer;
    EXPECT_EQ(questions, 1);
    tapNode(skipLayerButton(TutorialSkipLayer::kTagNoButton));

    // Pressed just before the play ends: the press finishes after the end and does nothing.
    tapNode(skipButton());
    // The end falls between the tap and the button's action. The late action must neither open a
    // question nor pause the director, which would freeze the closing of the play.
    scene->endGame(false);
    step(kPressFrames);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagSkipLayer), nullptr);
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    EXPECT_FALSE(scene->getSkipMenu()->isEnabled());
}

TEST_F(TutorialSceneTest, EveryEndReportsAchievementOneAndOpensTheClosingOverlayHalfASecondLater) {
    for (const bool cleared : {true, false}) {
        SCOPED_TRACE(cleared);
        TutorialScene* scene = openTutorial();
        startPlay();
        // Empties the list of the calls made on entering, so that the next take holds only what
        // the end of the play reports.
        takeHostCalls();
        if (cleared) {
            steerToTheEnd();
        } else {
            // No finger is used at all in this run: left to itself, the head must end the play
            // without a point within 2000 frames.
            stepUntil([&] { return play()->getIsGameEnd(); }, 2000);
        }
        ASSERT_TRUE(scene->getIsGameOver());
        EXPECT_EQ(scene->getIsSuccess(), cleared);
        EXPECT_EQ(scene->getScore(), cleared ? 3 : 0);
        EXPECT_THAT(takeHostCalls(), ElementsAre(kAchievement));
        EXPECT_FALSE(scene->getSkipMenu()->isEnabled());
        EXPECT_FALSE(counter()->isVisible());
        EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagStatusMark)->getOpacity(), 0);

        // The overlay must be missing after 29 frames and there after the 30th: 30 / 60 = 0.5 s.
        step(29);
        EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagEndingLayer), nullptr);
        step();
        auto* ending = scene->getChildByTag<TutorialEndingLayer>(TutorialScene::kTagEndingLayer);
        ASSERT_NE(ending, nullptr);

        // The second end carries the opposite result, so it would show in getIsSuccess() if it
        // were taken. The 60 frames after it are twice the overlay's delay, enough for a late
        // effect to appear.
        scene->endGame(!cleared);
        step(60);
        EXPECT_EQ(scene->getIsSuccess(), cleared) << "a second end is ignored";
        // The first report was already taken from the list above, so 0 means that no second one
        // followed.
        EXPECT_EQ(countHostCalls(kAchievement), 0);
    }
}

TEST_F(TutorialSceneTest, TheClosingOverlaysButtonLeavesForTheNextScene) {
    TutorialScene* scene = openTutorial(TutorialScene::kTransitionToStageSelect);
    startPlay();
    // Ends the play directly, with no flight, since only the way out matters here. The next 30
    // frames are the wait for the overlay.
    scene->endGame(true);
    step(30);
    auto* ending = scene->getChildByTag<TutorialEndingLayer>(TutorialScene::kTagEndingLayer);
    ASSERT_NE(ending, nullptr);
    tapNode(ending->getChildByTag(TutorialEndingLayer::kTagMenu)->getChildren().front().get());
    EXPECT_THAT(playedEffects(), Contains("SE_Enter.wav"));
    finishTransition();
    // The stage select proves that the button follows the transition code, because the default
    // code would have led to the title.
    EXPECT_NE(runningLayer<StageScene>(StageScene::kSceneTag), nullptr);
}

}  // namespace
}  // namespace tutorialtest
