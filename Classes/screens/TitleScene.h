// The title screen: the title picture on white, a large play button, a tutorial button in the
// top-left corner, and sound, leaderboard and share icons below. Play leads to the tutorial while
// it has never been opened, else to the stage select. At launch it is built in starting-up mode,
// which skips the interstitial check that every later return to the title makes 0.15 s after its
// fade has finished.
//
// Children (z-order = tag): 1 white background, 2 title picture, 3 menu with the play button (6),
// 4 menu with the tutorial button, 5 menu with the sound toggle (7), the Twitter button (8) and the
// leaderboard button (9). Its layer carries tag 0 in its scene.
#pragma once

#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"

class TitleScene : public engine::Scene {
  public:
    enum Tag {
        kTagBackground = 1,
        kTagTitle = 2,
        kTagPlayMenu = 3,
        kTagTutorialMenu = 4,
        kTagSystemMenu = 5,
        kTagPlayButton = 6,
        kTagSoundToggle = 7,
        kTagTwitterButton = 8,
        kTagRankingButton = 9,
    };
    static constexpr int kSceneTag = 0;
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kAdCheckDelaySeconds = 0.15f;
    // Where the tutorial goes when it is left.
    static constexpr int kTutorialBackToTitle = 0;
    static constexpr int kTutorialOnToStageSelect = 1;

    // A scene holding a TitleScene tagged 0; null when it cannot be built.
    static engine::RefPtr<engine::Scene> sceneWithStartingUp(bool startingUp);
    // The same in normal mode: the way back to the title from every other screen.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<TitleScene> createWithStartingUp(bool startingUp);
    TitleScene();
    bool initWithStartingUp(bool startingUp);

    // Each answers false when its pictures are missing.
    bool setBG();
    bool setTitle();
    bool setMenus();
    bool setSystemBottomMenu();
    bool setSystemTopMenu();

    void startGame();
    void startTutorial(int transitionScene);

    void startTouched();
    void tutorialTouched();
    void soundTouched();
    void rankingTouched();
    void twitterTouched();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool getStartingUp() const { return startingUp; }

    // The share text for `platform`: the Japanese store title twice and the store page of that
    // platform; empty for a platform with no store.
    static std::string shareText(engine::Platform platform);

  private:
    engine::Size winSize;
    engine::Vec2 centerPosition;
    bool startingUp = false;
};
