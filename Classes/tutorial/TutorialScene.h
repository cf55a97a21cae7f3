// The controller of the guided first play: a layer alone in its scene (tag 10 there). It owns the
// play layer, the heads-up display (skip button, blinking tutorial mark, score counter, animated
// finger, hint pictures) and the three overlays: the help overlay that opens the tutorial, the
// skip confirmation and the closing overlay. It starts and ends the play, counts the score,
// pauses the engine behind the skip question, reports achievement 1 at the end of every play and,
// when the player leaves, goes on to the screen named by its transition code.
//
// States: Introduction (help overlay up) -> Playing -> Paused (skip confirmation, engine paused)
// -> Playing ... -> Ended (result picture, closing overlay 0.5 s later) -> Leaving. Leaving can
// also start from the introduction or the pause. The play is never restarted within one tutorial,
// and only its first end counts.
//
// Opening the tutorial stores the tutorial-done flag at once, whatever happens next.
//
// The tutorial's sprite sheet is loaded while at least one tutorial scene exists and unloaded
// when the last one goes.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/RunPauseDelegate.h"
#include "game/SkipDelegate.h"
#include "game/TutorialEndingDelegate.h"
#include "game/TutorialHelpDelegate.h"

class TutorialLayer;

class TutorialScene : public engine::Layer,
                      public SkipDelegate,
                      public TutorialHelpDelegate,
                      public TutorialEndingDelegate,
                      public RunPauseDelegate {
  public:
    // Where the tutorial goes when it is left; any other value goes to the title.
    enum TutorialTransitionScenes {
        kTransitionToTitle = 0,
        kTransitionToStageSelect = 1,
        kTransitionToStage1 = 2,
    };

    // Children; the z-order equals the tag.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagTutorialLayer = 2;
    static constexpr int kTagFinger = 3;
    static constexpr int kTagHint = 4;
    static constexpr int kTagScoreLabel = 6;
    static constexpr int kTagStatusMark = 7;
    static constexpr int kTagSkipMenu = 8;
    static constexpr int kTagHelpLayer = 9;
    static constexpr int kTagEndingLayer = 10;
    static constexpr int kTagSkipLayer = 11;
    // The tutorial's own tag in its engine scene.
    static constexpr int kTagInScene = 10;

    static constexpr const char* kSheet = "tutorial_gameimage.plist";
    static constexpr const char* kSheetTexture = "tutorial_gameimage.png";
    // The tracking id of the tutorial's start.
    static constexpr int kTrackingId = 99999;
    static constexpr int kAchievementKind = 1;
    static constexpr int kAchievementValue = 0;
    static constexpr float kEndingDelaySeconds = 0.5f;
    static constexpr float kLeaveFadeSeconds = 0.3f;

    // A new engine scene holding a tutorial tagged 10; null (with a log line) when the tutorial
    // cannot be built.
    static engine::RefPtr<engine::Scene> createScene(int transitionScene);
    // Null when building fails (the engine layer, or a picture of the sheet, is missing).
    static engine::RefPtr<TutorialScene> create(int transitionScene);

    TutorialScene();
    ~TutorialScene() override;
    bool initWithTransitionScene(int transitionScene);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual bool getIsSuccess() { return isSuccess; }
    virtual void setIsSuccess(bool value) { isSuccess = value; }
    virtual bool getIsGameStart() { return isGameStart; }
    virtual void setIsGameStart(bool value) { isGameStart = value; }
    virtual bool getIsGameOver() { return isGameOver; }
    virtual void setIsGameOver(bool value) { isGameOver = value; }
    // RunPauseDelegate: the play is paused while the skip question is open (the engine's frames
    // are held then too).
    bool getIsPause() override { return isGamePause; }

    // From the help overlay: the play starts (once).
    void startGame() override;
    // The skip confirmation's no: the play goes on where it stopped.
    void restartTouched() override;
    // Leave the tutorial (skip confirmation's yes, the help overlay's skip, the closing overlay).
    void endTouched() override;
    engine::Menu* getSkipMenu() override;

    TutorialLayer* getTutorialLayer() const;
    engine::Label* getScoreLabel() const;
    int getScore() const { return score; }
    int getTransitionScene() const { return transitionScene; }

    // Enables or disables the skip button; nothing else.
    void setTouchEnables(bool enabled);

    // From the play layer.
    void updateScore();
    void endGame(bool success);
    // Shows a hint picture of the sheet for 2 s, replacing one still showing.
    void showText(const std::string& frameName);
    void showFinger();
    void hideFinger();

    void showStatus();
    void hideStatus();
    void displayEndingLayer();
    void reportAchievement();
    void skipTouched();
    // Opens the skip question and pauses the play behind it (once).
    void pauseGame() override;
    void goToNextScene();

  private:
    bool setLayers();
    bool setSprites();
    bool setSkipMenu();
    void skipButtonTapped(engine::MenuItem* item);
    engine::Node* getFinger() const { return getChildByTag(kTagFinger); }
    engine::Node* getStatusMark() const { return getChildByTag(kTagStatusMark); }

    engine::Size winSize;
    engine::Vec2 winCenter;
    int transitionScene = kTransitionToTitle;
    int score = 0;
    bool isSuccess = false;
    bool isGameStart = false;
    bool isGameOver = false;
    bool isGamePause = false;
    // The next scene has been asked for; later requests to leave are ignored.
    bool isLeaving = false;
};
