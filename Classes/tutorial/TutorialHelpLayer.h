// The overlay that opens the tutorial: a how-to picture with its title and a blinking start call
// over a dimmed screen. A tap anywhere but its skip button fades it out, starts the play and
// closes it; the skip button, which stands exactly over the scene's own (disabled) skip button,
// leaves the tutorial. Only the first choice counts: later touches are claimed and ignored.
// Without a delegate a tap only closes the overlay and the skip button does nothing.
#pragma once

#include "ModalLayer.h"
#include "engine/MenuItem.h"
#include "game/TutorialHelpDelegate.h"

class TutorialHelpLayer : public ModalLayer {
  public:
    // Children; the z-order equals the tag.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagHelpPicture = 2;
    static constexpr int kTagTitle = 3;
    static constexpr int kTagStartCall = 4;
    static constexpr int kTagSkipMenu = 5;
    static constexpr float kFadeOutSeconds = 0.1f;

    // Null when the engine layer or a picture is missing.
    static engine::RefPtr<TutorialHelpLayer> createWithDelegate(TutorialHelpDelegate* delegate);

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;
    void skipTouched();

  private:
    bool initWithDelegate(TutorialHelpDelegate* helpDelegate);
    bool setBG();
    bool setSkipMenu();
    bool setHelpSprite();
    void skipButtonTapped(engine::MenuItem* item);

    TutorialHelpDelegate* delegate = nullptr;
    // The player has tapped to start or skip.
    bool isChoiceMade = false;
};
