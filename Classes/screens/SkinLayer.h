// The skin selector: a board of ten skin buttons (skins 0 to 4 above, 5 to 9 below) slides down
// from the top of the screen over the game scene. A skin unlocked in this stage is chosen at once
// (SkinDelegate::replaceSkin); one unlocked only in some other stage carries a lock and opens the
// skin lock dialog (SkinDelegate::showSkinLockLayer); one never unlocked shows a question mark
// and does nothing. "↓これ" points at the current skin. Tapping the current skin, or outside the
// board once it is in, slides the board back up and closes the layer. The game scene adds it with
// z-order and tag 9.
//
// States: sliding in (buttons and taps ignored) -> in -> sliding out and fading (buttons and taps
// ignored) -> removed.
#pragma once

#include "ModalLayer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/SkinDelegate.h"

class SkinLayer : public ModalLayer {
  public:
    enum Tag { kTagDim = 1, kTagBoard = 2, kTagMenu = 3, kTagMarker = 4, kTagTitle = 5 };
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr float kBoardTopMargin = 60.f;

    // Null (with a log line) for a stage id below 1.
    static engine::RefPtr<SkinLayer> createWithDelegate(SkinDelegate* delegate, int stageId);
    bool initWithDelegate(SkinDelegate* delegate, int stageId);

    // Each answers false when its pictures are missing.
    bool setBG();
    bool setSkinButtons();
    void moveBoardIn();
    void didBoardMovedIn();
    void moveBoardOut();
    void layerTouched();
    void skinTouched(engine::MenuItem* sender);

    void onEnterTransitionDidFinish() override;
    // Outside the board once it is in: close. Every touch is claimed.
    bool onTouchBegan(engine::Touch* touch) override;

    bool getIsBoardIn() const { return boardIn; }
    int getCurrentSkin() const { return currentSkin; }
    int getUnlockedSkin() const { return unlockedSkin; }
    int getMaxUnlockedSkin() const { return maxUnlockedSkin; }

  private:
    // Button `skinId` in its place on the board, with its pictures; null when pictures are missing.
    engine::RefPtr<engine::MenuItemSprite> makeSkinButton(int skinId);

    SkinDelegate* delegate = nullptr;
    int stageId = 0;
    int currentSkin = 0;
    int unlockedSkin = 0;
    int maxUnlockedSkin = 0;
    bool boardIn = false;
    bool closing = false;
    engine::Rect boardRect;
};
