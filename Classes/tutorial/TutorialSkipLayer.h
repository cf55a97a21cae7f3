// The skip confirmation, opened by the tutorial scene while the engine is paused: "leave the
// tutorial?" with no (go on with the play) and yes (leave). Each button reports to the delegate
// first and then closes the overlay; taps elsewhere do nothing. Hides the icon advert when it
// opens and when it closes.
#pragma once

#include "ModalLayer.h"
#include "game/SkipDelegate.h"

class TutorialSkipLayer : public ModalLayer {
  public:
    // Children; the z-order equals the tag.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagMenu = 2;
    static constexpr int kTagQuestion = 3;
    static constexpr int kTagNoButton = 0;
    static constexpr int kTagYesButton = 1;

    // Null when the engine layer or a picture is missing.
    static engine::RefPtr<TutorialSkipLayer> createWithDelegate(SkipDelegate* delegate);

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void restartTouched();
    void endTouched();

  private:
    bool initWithDelegate(SkipDelegate* skipDelegate);
    bool setBG();
    bool setMenu();

    SkipDelegate* delegate = nullptr;
};
