// The controller of one run of one stage: a layer alone in its scene (tag 2 there, which is how
// the app's background handling finds a run). It owns the game layer and the input layer, draws
// the heads-up display (pause button, score label, goal gauge, start message), opens and closes
// every pop-up of the run, and takes the run from the help layer through play to its result.
//
// Where the run is lives in one RunState (Help -> Playing -> Dying -> Revive offer -> Revive help
// -> Playing ... -> Result). A run ends once: a second endGame is ignored, and only one result
// layer is ever shown.
//
// Scoring lives in GameSceneProgress.cpp; what a run leaves in the saved progress and reports to
// the host is RunBookkeeping's, which the named progress methods below forward to.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "game/GameLayerDelegate.h"
#include "game/HelpDelegate.h"
#include "game/InputLayerDelegate.h"
#include "game/PauseDelegate.h"
#include "game/ResultDelegate.h"
#include "game/RunPauseDelegate.h"
#include "game/RunState.h"
#include "game/SkinDelegate.h"
#include "game/SkinLockDelegate.h"
#include "platform/HostRunReports.h"
#include "progress/RunBookkeeping.h"
#include "progress/StageData.h"

class GameLayer;

class GameScene : public engine::Layer,
                  public GameLayerDelegate,
                  public InputLayerDelegate,
                  public PauseDelegate,
                  public HelpDelegate,
                  public ResultDelegate,
                  public SkinDelegate,
                  public SkinLockDelegate,
                  public RunPauseDelegate {
  public:
    // How the scene was entered.
    enum GameStatus { Start = 0, Next = 1, Retry = 2 };

    // Children of the scene; the z-order equals the tag.
    static constexpr int kTagGameLayer = 1;
    static constexpr int kTagInputLayer = 2;
    static constexpr int kTagStartMessage = 3;
    static constexpr int kTagGoalGauge = 4;
    static constexpr int kTagScoreLabel = 6;
    static constexpr int kTagPauseMenu = 7;
    static constexpr int kTagHelpLayer = 8;
    static constexpr int kTagSkinLayer = 9;
    static constexpr int kTagSkinLockLayer = 10;
    static constexpr int kTagPauseLayer = 11;
    static constexpr int kTagReviveLayer = 12;
    static constexpr int kTagEndingLayer = 13;
    // The game scene's own tag in its engine scene.
    static constexpr int kTagInScene = 2;

    // A new engine scene holding a game scene with tag 2; null when the game scene cannot be
    // built.
    static engine::RefPtr<engine::Scene> createScene(int stageId, GameStatus status);
    // With the catalogue's record for the stage.
    static engine::RefPtr<GameScene> create(int stageId, GameStatus status);
    // With a record given by the caller (one that may not come from the catalogue).
    static engine::RefPtr<GameScene> createWithRecord(int stageId, const StageData& record,
                                                      GameStatus status);

    bool initWithRecord(int stageId, const StageData& record, GameStatus status);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual int getStageId() { return stageId; }
    virtual void setStageId(int id) { stageId = id; }
    virtual StageData getStageData() { return stageData; }
    virtual void setStageData(StageData data) { stageData = data; }
    virtual bool getIsBest() { return runEnd.isBest; }
    virtual void setIsBest(bool value) { runEnd.isBest = value; }
    virtual bool getIsGameStart() { return run.isStarted(); }
    virtual void setIsGameStart(bool value) { run.forceStarted(value); }
    virtual bool getIsGameOver() { return run.isOver(); }
    virtual void setIsGameOver(bool value) { run.forceOver(value); }
    virtual bool getIsSuccess() { return run.isSuccess(); }
    virtual void setIsSuccess(bool value) { run.forceSuccess(value); }
    // RunPauseDelegate: asked by the layers of the run.
    bool getIsPause() override { return run.isPaused(); }
    virtual void setIsPause(bool value) { value ? run.pause() : run.resume(); }

    // HelpDelegate: the help layer of a fresh run was touched.
    void startGame() override;
    // GameLayerDelegate: the run ended (success for a clear); a second report is ignored.
    void endGame(bool success, bool revivable) override;
    StageData* getStage() override { return &stageData; }
    int getSkinColorId() override { return skinColorId; }

    // InputLayerDelegate: passed to the game layer, which drops them while the engine is paused.
    void touchBegan(const engine::Vec2& location) override;
    void touchMoved(const engine::Vec2& location) override;
    void touchEnded(const engine::Vec2& location) override;

    // PauseDelegate: resume the paused run; leave for the title.
    void restartTouched() override;
    void titleTouched() override;

    // ResultDelegate: the revive was earned.
    void reviveTouched() override;
    // HelpDelegate: the help layer shown after a revive was touched.
    void reviveGame() override;

    // GameLayerDelegate: one point; an amount shown without the point handling.
    void updateScore() override;
    void addScore(int amount, int kind) override;
    int getScore() override { return score; }
    int getBestScore() override { return bestScore; }

    // HelpDelegate / SkinDelegate / SkinLockDelegate.
    void skinTouched() override;
    void replaceSkin(int stageId, int skinId) override;
    void showSkinLockLayer(int stageId, int skinId) override;
    void unlockSkinTouched(int stageId, int skinId) override;

    // ResultDelegate (and the end of a run): bookkeeping, then the result layer, once.
    void displayEndingLayer() override;
    engine::Menu* getPauseMenu() override;
    int getStageClearsCount() override;
    bool getExistsNewSkin() override;
    void setExistsNewSkin(bool exists) override;

    // RunPauseDelegate: pauses the run behind the pause layer (never a second one).
    void pauseGame() override;
    // Closes the result layer's prompt splash, if any.
    void closeSplashLayer();
    // Enables or disables the pause button.
    void setTouchEnables(bool enabled);

    // False when the stage record names a mechanic type that no layer plays.
    bool isStagePlayable() const { return run.isPlayable(); }

    // ---- Points and the start message (GameSceneProgress.cpp) ----
    void showMessage();
    void showGoalLine();
    void updateGoalGauge(int currentScore);
    void showScoreEffect(const engine::Color3B& color);

    // ---- Progress, rewards and reports: RunBookkeeping's, for this run's stage ----
    void setStageCleared(int id);
    void unlockNextStage(int id);
    bool unlockNextSkin();
    void unlockSkin(int id, int skinId);
    void updatePlayCount(int id);
    void updateTotalScore(int runScore);
    void beforeDisplayEndingLayer();
    int checkEndingStatus();

    int getUnlockedSkin(int id);
    int getCurrentSkin(int id);
    void setCurrentSkin(int id, int skinId);
    int getMaxUnlockedSkin();
    int getTotalClearsCount();
    int getTotalPlayCount();
    bool getIsReviewDone();
    void setIsReviewDone();

    void reportScore(int board, int value);
    void reportAchievement(int kind, int level);
    void reportScoreWithStage(int id);
    void reportScoreWithClearCount(int totalClears);
    void reportScoreWithTotalScore(int totalScore);
    bool checkAchievementWithStage(int id);
    bool checkAchievementWithSkin(int skinId);
    bool checkAchievementWithPlayCount(int totalPlays);
    bool checkAchievementWithClearCount(int totalClears);
    bool checkAchievementWithTotalScore(int totalScore);

    // The start message's texts, the clear and the timings, for the HUD and the tests.
    static constexpr float kStartMessageDelay = 0.3f;
    static constexpr float kClearDelay = 0.3f;
    static constexpr float kReviveOfferDelay = 0.5f;
    static constexpr float kResultDelay = 1.0f;
    static constexpr float kTitleFade = 0.3f;
    static constexpr float kSkinChangeFade = 0.8f;

  private:
    void buildHud();
    void addHelpLayer(bool reviveMode);
    void pauseTouched();
    void clearGame();
    void displayReviveLayer();
    bool canOfferRevive(bool revivable);
    void offerWayOutOfUnplayableStage();
    void keepScoreLabelNarrow();
    void updateGoalAndBestLines(int oldScore);
    void runAfter(float seconds, std::function<void()> step);
    RunResult runResult() const;
    GameLayer* gameLayer() const;
    engine::Label* scoreLabel() const;
    engine::ProgressTimer* goalGauge() const;

    engine::Size screenSize;
    engine::Vec2 screenCenter;
    int score = 0;
    int bestScore = 0;
    int skinColorId = 0;
    GameStatus entryStatus = Start;
    int stageId = 0;
    StageData stageData;
    RunState run;
    // What the ends of this run changed: a new best at any end, a new skin at the clear.
    RunEnd runEnd;
    HostRunReports hostReports;
    RunBookkeeping bookkeeping{hostReports};
    // The score label's resting scale (below 1 once a long score has been narrowed).
    float scoreLabelScale = 1.f;
};
