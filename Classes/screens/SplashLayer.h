// A small yes/no prompt that the result layer shows over itself: share (0), review (1),
// leaderboard (2) or go on (3). Yes tells the delegate splashCloseTouched and then the operation
// of the type; no tells splashCloseTouched alone; either way the prompt then removes itself.
#pragma once

#include "ModalLayer.h"
#include "game/SplashDelegate.h"

class SplashLayer : public ModalLayer {
  public:
    enum SplashType { Tweet = 0, Review = 1, Ranking = 2, Unlock = 3 };

    static constexpr int kTagBackground = 1;
    static constexpr int kTagFrame = 2;
    static constexpr int kTagQuestion = 3;
    static constexpr int kTagMenu = 4;
    static constexpr float kFrameBottom = 60.f;
    static constexpr float kQuestionBelowFrameTop = 27.5f;
    static constexpr float kMenuAboveFrameBottom = 10.f + 250.f + 32.5f;
    static constexpr float kButtonPadding = 20.f;

    // Null for a type outside 0 to 3 (logged) or when building fails. The delegate may be null.
    static engine::RefPtr<SplashLayer> createWithDelegate(SplashDelegate* splashDelegate, int type);

    bool initWithDelegate(SplashDelegate* splashDelegate, int type);
    void setBG();
    void setMenu();
    void yesTouched();
    void noTouched();

    int getSplashType() const { return splashType; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;

  private:
    SplashDelegate* delegate = nullptr;
    int splashType = Tweet;
};
