// The stage select: every offered stage as a numbered button in a scrolling grid of four
// columns, coloured by its state (locked, unlockable, open, cleared in its best skin's colours).
// An open stage starts its game; an unlockable one opens the stage lock dialog; back returns to
// the title. Building the scene also grows the list when its last 41 stages are all cleared (30
// stages after the first 70, 40 after that), and the new buttons pop in one after another. Any
// change of progress rebuilds the whole scene.
//
// Children (z-order = tag): 1 white background, 2 scroll view with the grid (its menu, tag 3, in
// the scroll content, each button tagged with its stage id), 4 the text under the title, 5 the
// title, 6 the back button's menu, 7 the stage lock dialog while shown. Its layer carries tag 1 in
// its scene.
#pragma once

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "game/LockDelegate.h"
#include "screens/StageGrid.h"

class StageScene : public engine::Scene, public LockDelegate {
  public:
    enum Tag {
        kTagBackground = 1,
        kTagScrollView = 2,
        kTagGridMenu = 3,
        kTagText = 4,
        kTagTitle = 5,
        kTagBackMenu = 6,
        kTagLockLayer = 7,
    };
    static constexpr int kSceneTag = 1;
    static constexpr float kFadeSeconds = 0.8f;
    static constexpr float kAdCheckDelaySeconds = 0.15f;
    static constexpr float kGridBottom = 50.f;
    static constexpr float kGridBottomIPad = 25.f;
    static constexpr float kGridHeightShare = 0.85f;

    // A scene holding a StageScene tagged 1; null when it cannot be built. `withAdSplash` asks the
    // interstitial pacing once the scene's fade has finished (the result layer's way here).
    static engine::RefPtr<engine::Scene> createScene(bool withAdSplash);
    static engine::RefPtr<StageScene> createWithAdSplash(bool withAdSplash);
    StageScene();
    bool initWithAdSplash(bool withAdSplash);

    // Each answers false when its pictures are missing.
    bool setBG();
    bool setTopParts();
    bool setStages();
    // Grows the saved number of stages when due; answers how many were added.
    int checkNewStages();

    void stageTouched(engine::MenuItem* sender);
    void startWithStage(int stageId);
    void backTouched();
    void unlockTouched(int stageId) override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    int getNewStagesCount() const { return newStagesCount; }
    bool getWithAdSplash() const { return withAdSplash; }
    engine::ScrollView* getScrollView() const;
    // The button of a stage, or null.
    engine::MenuItem* getStageButton(int stageId) const;

  private:
    // The button of one stage in its state, with its labels or overlay; null when pictures are
    // missing.
    engine::RefPtr<engine::MenuItemSprite> makeStageButton(int stageId, StageButtonKind kind,
                                                           const StageProgress& progress);

    engine::Size winSize;
    engine::Vec2 centerPosition;
    bool withAdSplash = false;
    int newStagesCount = 0;
};
