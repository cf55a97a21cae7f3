// The overlay that closes the tutorial once the play has ended, cleared or not: the same
// congratulation picture either way and one button to go on, which reports to the delegate and
// then closes the overlay. Taps elsewhere do nothing.
#pragma once

#include "ModalLayer.h"
#include "game/TutorialEndingDelegate.h"

class TutorialEndingLayer : public ModalLayer {
  public:
    // Children; the z-order equals the tag.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagMessage = 2;
    static constexpr int kTagMenu = 3;

    // Null when the engine layer or a picture is missing.
    static engine::RefPtr<TutorialEndingLayer> createWithDelegate(TutorialEndingDelegate* delegate);

    bool onTouchBegan(engine::Touch* touch) override;
    void endTouched();

  private:
    bool initWithDelegate(TutorialEndingDelegate* endingDelegate);
    bool setBG();
    bool setMenu();

    TutorialEndingDelegate* delegate = nullptr;
};
