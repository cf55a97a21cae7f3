// The game layer under a stand-in game scene: background, mechanic by type, run control, the
// pause-in-background watch, touch forwarding and the stage delegate answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Log.h"
#include "game/GameLayer.h"
#include "game/InputLayer.h"
#include "game/RunPauseDelegate.h"
#include "progress/PrivateUserDefault.h"
#include "stages/Stage1Layer.h"

using namespace engine;

namespace {

// Stands in for the game scene: records what the game layer reports and passes the followed
// touch down to it, as the scene does.
class SceneStandIn : public Layer,
                     public GameLayerDelegate,
                     public InputLayerDelegate,
                     public RunPauseDelegate {
  public:
    void endGame(bool success, bool revivable) override {
        // Calls are kept in order as (success, revivable), so a test can check both how a run
        // ended and how often it was reported. Nothing is torn down here, which leaves the stage
        // open to inspection after its end.
        endGames.emplace_back(success, revivable);
    }
    int getScore() override { return score; }
    void updateScore() override { ++score; }
    // The second argument goes unused; only the amount reaches the score.
    void addScore(int amount, int) override { score += amount; }
    int getBestScore() override { return bestScore; }
    // Hands out the address of the member itself, so a value changed in record later is seen
    // through the same pointer.
    StageData* getStage() override { return &record; }
    int getSkinColorId() override { return skinId; }

    // The three touch calls use gameLayer without a null check, so buildGameLayer must have set it
    // before a touch reaches the scene.
    void touchBegan(const Vec2& p) override { gameLayer->touchBegan(p); }
    void touchMoved(const Vec2& p) override { gameLayer->touchMoved(p); }
    void touchEnded(const Vec2& p) override { gameLayer->touchEnded(p); }

    bool getIsPause() override { return isPause; }
    void pauseGame() override {
        ++pauseCalls;
        isPause = true;
    }

    StageData record;
    int score = 0;
    int bestScore = 0;
    int skinId = 0;
    std::vector<std::pair<bool, bool>> endGames;
    bool isPause = false;
    int pauseCalls = 0;
    // Not an owner: the layer lives through the scene's child list, and this pointer is good only
    // while it stays there.
    GameLayer* gameLayer = nullptr;
};

class GameLayerTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        gametest::installPlayFrames();
        gameScene = RefPtr<SceneStandIn>(new SceneStandIn());
        gameScene->init();
        scene->addChild(gameScene.get(), 0, 2);
    }

    GameLayer* buildGameLayer(int type, int skinId) {
        // The record and skin are filled in before the layer is created, since the layer takes its
        // background and mechanic from them. The 12 and the 2 come back as getStageScore and
        // getStageBalanceVar.
        gameScene->record.id = 1;
        gameScene->record.stage = type;
        gameScene->record.score = 12;
        gameScene->record.option_1 = 2;
        gameScene->skinId = skinId;
        RefPtr<GameLayer> layer = GameLayer::create(gameScene.get());
        EXPECT_TRUE(layer);
        // EXPECT_TRUE records the failure but lets the function run on, so the null case has to
        // leave here before the layer is used.
        if (!layer) return nullptr;
        gameScene->addChild(layer.get(), 1, 1);
        gameScene->gameLayer = layer.get();
        // The raw pointer outlives the local RefPtr because addChild above has made the scene hold
        // the layer.
        return layer.get();
    }

    RefPtr<SceneStandIn> gameScene;
};

// One row of the colour table: the stage type and skin that go in, and the background colour that
// must come out.
struct BackgroundCase {
    int type;
    int skinId;
    Color3B colour;
};

class GameLayerBackgroundTest : public GameLayerTest,
                                public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(GameLayerBackgroundTest, PaintsTheBackgroundBySkinAndStageType) {
    LogCapture log(true);
    GameLayer* layer = buildGameLayer(GetParam().type, GetParam().skinId);
    LayerColor* background = layer->getBackground();
    // Stops the test here, since the checks below go through the pointer.
    ASSERT_TRUE(background);
    EXPECT_EQ(background->getLocalZOrder(), 1);
    EXPECT_EQ(background->getContentSize(), Size(320, 480));
    EXPECT_EQ(background->getOpacity(), 255);
    EXPECT_EQ(background->getColor(), GetParam().colour);
}

// The colour depends on both values: skin 3 gives {204, 0, 102} on type 4 but {255, 249, 242} on
// type 1.
INSTANTIATE_TEST_SUITE_P(
    Skins, GameLayerBackgroundTest,
    ::testing::Values(BackgroundCase{4, 3, {204, 0, 102}}, BackgroundCase{4, 2, {0, 153, 76}},
                      BackgroundCase{1, 3, {255, 249, 242}}, BackgroundCase{7, 7, {204, 102, 204}},
                      // The rainbow skin: black, except white under the road.
                      BackgroundCase{1, 9, {0, 0, 0}}, BackgroundCase{4, 9, {255, 255, 255}},
                      BackgroundCase{10, 11, {0, 0, 0}},
                      // An id below the tables is taken as skin 0.
                      BackgroundCase{1, -2, {255, 255, 255}}));

TEST_F(GameLayerTest, RainbowRoadBackgroundCyclesOnceTheRunStarts) {
    GameLayer* layer = buildGameLayer(4, 9);
    LayerColor* background = layer->getBackground();
    // Ten frames outlast the first tint of six, so a cycle begun before startGame would already
    // have left white.
    step(10);
    EXPECT_EQ(background->getColor(), Color3B::white());
    layer->startGame();
    step(6);  // 0.1 s: the first tint reaches red
    EXPECT_EQ(background->getColor(), Color3B(255, 0, 0));
    // Six more frames take the second tint to its end, from red to orange.
    step(6);
    EXPECT_EQ(background->getColor(), Color3B(255, 128, 0));
}

TEST_F(GameLayerTest, RainbowBackgroundStaysBlackOnOtherStages) {
    GameLayer* layer = buildGameLayer(1, 9);
    layer->startGame();
    step(10);
    EXPECT_EQ(layer->getBackground()->getColor(), Color3B::black());
    // The colour alone could match by chance in the middle of a cycle; no running action shows
    // that none was started.
    EXPECT_EQ(layer->getBackground()->getNumberOfRunningActions(), 0u);
}

TEST_F(GameLayerTest, TypeOneBuildsTheBarsMechanicAboveTheBackground) {
    GameLayer* layer = buildGameLayer(1, 0);
    StageLayer* stage = layer->getStage();
    ASSERT_TRUE(stage);
    EXPECT_TRUE(dynamic_cast<Stage1Layer*>(stage));
    EXPECT_EQ(stage->getTag(), GameLayer::kStageTag);
    // One above the background, which sits at 1, so the mechanic is drawn over it.
    EXPECT_EQ(stage->getLocalZOrder(), 2);
}

// Without a mechanic the layer is still created, and each command sent to it must cope with the
// null stage. The missing type is only logged.
TEST_F(GameLayerTest, ATypeWithoutAMechanicBuildsNoStageAndIgnoresCommands) {
    for (int type : {0, 11, -1}) {
        LogCapture log(true);
        GameLayer* layer = buildGameLayer(type, 0);
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getStage(), nullptr);
        EXPECT_TRUE(log.contains("has no mechanic")) << type;
        layer->startGame();
        layer->touchBegan(Vec2(1, 1));
        layer->showGoalLine();
        layer->hideBestLine();
        layer->restartGame();
        layer->clearGame();
        step(2);
        // Taken out before the next round, so that two game layers never run side by side in the
        // scene.
        layer->removeFromParent();
    }
}

TEST_F(GameLayerTest, AnswersTheStageDelegateFromTheGameScene) {
    GameLayer* layer = buildGameLayer(1, 5);
    gameScene->score = 3;
    gameScene->bestScore = 9;
    // Calls go through the interface the mechanic holds, so this covers the same route that a
    // stage uses for its questions.
    StageDelegate* asDelegate = layer;
    EXPECT_EQ(asDelegate->getScore(), 3);
    EXPECT_EQ(asDelegate->getStageScore(), 12);
    EXPECT_EQ(asDelegate->getStageBalanceVar(), 2);
    EXPECT_EQ(asDelegate->getSkinColorId(), 5);
    EXPECT_EQ(asDelegate->getBestScore(), 9);
    asDelegate->updateScore();
    EXPECT_EQ(gameScene->score, 4);
    // The mechanic reads its balance through it: balance 2 opens at 100 points.
    const auto* stage = dynamic_cast<Stage1Layer*>(layer->getStage());
    ASSERT_TRUE(stage);
    EXPECT_NEAR(stage->getBarGap(), 100.f, 1e-3f);
}

// A null scene is accepted at creation. Each getter then falls back to 0, and updateScore and
// endGame have nobody to report to but must still return normally.
TEST_F(GameLayerTest, WithoutAGameSceneEveryAnswerIsZero) {
    LogCapture log(true);
    RefPtr<GameLayer> layer = GameLayer::create(nullptr);
    ASSERT_TRUE(layer);
    scene->addChild(layer.get());
    EXPECT_EQ(layer->getScore(), 0);
    EXPECT_EQ(layer->getStageScore(), 0);
    EXPECT_EQ(layer->getStageBalanceVar(), 0);
    EXPECT_EQ(layer->getSkinColorId(), 0);
    EXPECT_EQ(layer->getBestScore(), 0);
    layer->updateScore();
    layer->endGame(true);
    EXPECT_EQ(layer->getStage(), nullptr);
    // White is also what the table above gives for skin 0 on type 1.
    EXPECT_EQ(layer->getBackground()->getColor(), Color3B::white());
}

TEST_F(GameLayerTest, ADeathStopsTheWatchAndReachesTheSceneAsALoss) {
    GameLayer* layer = buildGameLayer(1, 0);
    layer->startGame();
    step(5);
    ASSERT_TRUE(layer->getStage()->gameEnd(false));
    // The stage reports only whether the run can be revived; the game layer puts false for success
    // in front of it, giving {false, true}.
    EXPECT_EQ(gameScene->endGames, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Raised only after the death. A watch still running would call pauseGame within the next
    // three frames.
    PrivateUserDefault::setIsPauseInBG(true);
    step(3);
    EXPECT_EQ(gameScene->pauseCalls, 0) << "the watch ends with the run";
}

TEST_F(GameLayerTest, PausesTheRunWhenTheAppWentToTheBackground) {
    // The flag is set through a static call and does not belong to the layer, so the test begins
    // by putting it in a known state.
    PrivateUserDefault::setIsPauseInBG(false);
    GameLayer* layer = buildGameLayer(1, 0);
    PrivateUserDefault::setIsPauseInBG(true);
    step(3);
    EXPECT_EQ(gameScene->pauseCalls, 0) << "nothing is watched before the start";
    // Lowered again before the start; otherwise the watch would find it raised on its first look
    // and the check below would fail.
    PrivateUserDefault::setIsPauseInBG(false);
    layer->startGame();
    step(3);
    EXPECT_EQ(gameScene->pauseCalls, 0);
    PrivateUserDefault::setIsPauseInBG(true);
    // One frame is enough: the watch must notice the flag on the very next step.
    step(1);
    EXPECT_EQ(gameScene->pauseCalls, 1);

    // The stage holds still while the scene reports the pause.
    StageLayer* stage = layer->getStage();
    // A copy taken after the pause, to compare with the position five frames later.
    const Vec2 head = stage->getPlayer()->getPosition();
    step(5);
    EXPECT_EQ(stage->getPlayer()->getPosition(), head);
    PrivateUserDefault::setIsPauseInBG(false);
}

TEST_F(GameLayerTest, ClearStopsTheStageAndTheWatch) {
    GameLayer* layer = buildGameLayer(1, 0);
    layer->startGame();
    step(3);
    layer->clearGame();
    EXPECT_TRUE(layer->getStage()->getIsGameEnd());
    // The clear has already ended the stage, so a later end is refused and cannot turn a won run
    // into a loss.
    EXPECT_FALSE(layer->getStage()->gameEnd(false));
    EXPECT_TRUE(gameScene->endGames.empty()) << "a clear reaches the scene by its own path";
    PrivateUserDefault::setIsPauseInBG(true);
    step(2);
    EXPECT_EQ(gameScene->pauseCalls, 0);
    PrivateUserDefault::setIsPauseInBG(false);
}

TEST_F(GameLayerTest, RestartRevivesTheMechanic) {
    GameLayer* layer = buildGameLayer(1, 0);
    layer->startGame();
    step(3);
    ASSERT_TRUE(layer->getStage()->gameEnd(false));
    // A revival needs a death before it; without the gameEnd above, the stage would ignore this
    // call.
    layer->restartGame();
    // Sixty frames are the one second a revival takes. After it the run is live again and the head
    // is invincible.
    step(60);
    EXPECT_FALSE(layer->getStage()->getIsGameEnd());
    EXPECT_TRUE(layer->getStage()->getIsUndead());
}

TEST_F(GameLayerTest, TouchesAreDroppedWhileTheEngineIsPaused) {
    GameLayer* layer = buildGameLayer(1, 0);
    StageLayer* stage = layer->getStage();
    // This is the engine's own pause, not the scene's isPause, and the game layer checks it before
    // it passes a touch on.
    Director::getInstance().pause();
    layer->touchBegan(Vec2(5, 5));
    EXPECT_FALSE(stage->getIsTouching());
    Director::getInstance().resume();
    // Captured from here, and with a different y, so the logged place can only come from the
    // second touch.
    LogCapture log(true);
    layer->touchBegan(Vec2(5, 6));
    EXPECT_TRUE(stage->getIsTouching());
    EXPECT_TRUE(log.contains("5.000000, 6.000000"));
    Director::getInstance().pause();
    layer->touchEnded(Vec2(5, 5));
    EXPECT_TRUE(stage->getIsTouching()) << "the end was dropped too";
    Director::getInstance().resume();
    // The dropped end is not made up for on resume, so the stage lets go only when another end
    // arrives.
    layer->touchEnded(Vec2(5, 5));
    EXPECT_FALSE(stage->getIsTouching());
}

TEST_F(GameLayerTest, EveryTouchLogsItsPlaceAsPrintfWritesIt) {
    GameLayer* layer = buildGameLayer(1, 0);
    // Values that formatting easily gets wrong: a repeating fraction, a negative zero that keeps
    // its sign, 1e-7 which rounds to 0.000000, 0.0078125 which lies exactly halfway between two
    // six-digit results, and a number beyond 32-bit integers.
    for (const Vec2& at : {Vec2(160.f, 284.444458f), Vec2(0.f, -0.f), Vec2(-12.5f, 1e-7f),
                           Vec2(0.0078125f, 319.99997f), Vec2(3e12f, -7.f)}) {
        LogCapture log(true);
        layer->touchBegan(at);
        layer->touchEnded(at);
        char expected[128];
        std::snprintf(expected, sizeof expected, "GameLayer touchBegan (%f, %f)",
                      static_cast<double>(at.x), static_cast<double>(at.y));
        // Two calls but one line: touchBegan logs its place and touchEnded logs nothing. The
        // assert also guards the index below.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], expected);
    }
}

TEST_F(GameLayerTest, AFingerOnTheScreenMakesTheHeadClimbThroughEveryLayer) {
    GameLayer* layer = buildGameLayer(1, 0);
    RefPtr<InputLayer> input = InputLayer::create();
    input->setDelegate(gameScene.get());
    gameScene->addChild(input.get(), 2, 2);
    layer->startGame();
    step(1);
    touch(TouchPhase::Began, 100, 100);
    step(5);
    EXPECT_TRUE(layer->getStage()->getIsTouching());
    EXPECT_GT(layer->getStage()->getSpeedY(), 0.f);

    // While the engine is paused the touch is still delivered but goes no further.
    touch(TouchPhase::Ended, 100, 100);
    // The ended touch waits for the next step to be delivered, so pausing after touch() is early
    // enough. Had it been delivered at once, the stage would no longer be touching.
    Director::getInstance().pause();
    step(1);
    EXPECT_TRUE(layer->getStage()->getIsTouching());
    // The Director is a single shared instance, so the pause is lifted before the test ends.
    Director::getInstance().resume();
}

TEST_F(GameLayerTest, LinesAreForwardedToTheMechanic) {
    GameLayer* layer = buildGameLayer(1, 0);
    StageLayer* stage = layer->getStage();
    layer->showGoalLine();
    layer->showBestLine();
    EXPECT_TRUE(stage->getIsShowGoalLine());
    EXPECT_TRUE(stage->getIsShowBestLine());
    layer->hideBestLine();
    layer->hideGoalLine();
    EXPECT_FALSE(stage->getIsShowGoalLine());
    EXPECT_FALSE(stage->getIsShowBestLine());
    // Hiding the goal line means the goal was reached, which leaves the stage unable to die.
    // Hiding the best line has no such effect.
    EXPECT_TRUE(stage->getIsUndead());
}

}  // namespace
