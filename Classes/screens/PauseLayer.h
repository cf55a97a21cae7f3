// The pop-up of a paused run: back to the game, or back to the title. It holds no game state; the
// game scene pauses and resumes. Each button tells the delegate first, then closes the layer.
// While it is open the icon advert takes its pause placement.
#pragma once

#include "ModalLayer.h"
#include "game/PauseDelegate.h"

class PauseLayer : public ModalLayer {
  public:
    static constexpr int kTagBackground = 1;
    static constexpr int kTagFrame = 2;
    static constexpr int kTagMenu = 3;
    static constexpr float kButtonPadding = 15.f;

    // Null when building fails; a null delegate makes both buttons only close the layer.
    static engine::RefPtr<PauseLayer> createWithDelegate(PauseDelegate* pauseDelegate);

    bool initWithDelegate(PauseDelegate* pauseDelegate);
    void setBG();
    void restartTouched();
    void titleTouched();

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

  private:
    PauseDelegate* delegate = nullptr;
};
