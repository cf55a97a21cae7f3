// The result panel that closes every run: the stage, "クリア" or "失敗", the clear count, and the
// home, go-on (next after a clear, retry after a failure) and stage-select buttons; a new-skin
// button after a run that unlocked a colour. Once on screen it may ask, through a prompt splash
// over itself, to share the result, write a review or open the leaderboard. Every button leaves
// the run by replacing the scene (the first button pressed wins); the layer never removes itself.
#pragma once

#include <string>

#include "ModalLayer.h"
#include "engine/Director.h"
#include "game/SplashDelegate.h"

class EndingLayer : public ModalLayer, public SplashDelegate {
  public:
    // On the layer.
    static constexpr int kTagPanel = 1;
    static constexpr int kTagNewSkinMenu = 5;
    static constexpr int kTagNewSkinLabel = 6;
    static constexpr int kTagSplash = 10;
    // On the panel.
    static constexpr int kTagStageLabel = 2;
    static constexpr int kTagOutcomeLabel = 3;
    static constexpr int kTagClearCountLabel = 4;
    static constexpr int kTagSelectMenu = 7;
    static constexpr int kTagGoOnMenu = 8;
    static constexpr int kTagHomeMenu = 9;

    static constexpr float kSceneFade = 0.3f;
    static constexpr float kSplashDelay = 0.25f;
    static constexpr const char* kStoreTitle = "トワインステップ";

    // Null when building fails.
    static engine::RefPtr<EndingLayer> create(int stageId, int score, bool isSuccess,
                                              bool isNewSkin, int endingStatus);

    // The share text for the platform; empty on a platform with no store.
    static std::string shareText(engine::Platform platform, int stageId, int score);
    // The prompt for an ending status and a random draw, or -1 for none.
    static int splashTypeFor(int endingStatus, int score, uint32_t draw);

    bool initWithResult(int stageId, int score, bool isSuccess, bool isNewSkin, int endingStatus);
    void setBG();
    void setTopParts();
    void setResult(int stageId, bool isSuccess);
    void setMenu(bool isSuccess);
    void setNewSkin();
    void showSplashAnimation();
    void checkSetSplash();
    void setSplash(int type);
    void closeSplashLayer();

    void titleTouched();
    void retryTouched();
    void selectTouched();

    void splashCloseTouched() override;
    void tweetTouched() override;
    void rankingTouched() override;
    void reviewTouched() override;
    void nextTouched() override;

    void onEnterTransitionDidFinish() override;

    int getStageId() const { return stageId; }
    int getScore() const { return score; }
    bool getIsSuccess() const { return isSuccess; }
    bool getIsNewSkin() const { return isNewSkin; }
    int getEndingStatus() const { return endingStatus; }

  private:
    // A point of the window, in the panel's own coordinates.
    engine::Vec2 onPanel(float x, float y) const;
    // True for the first button that leaves; later presses are ignored.
    bool startLeaving();

    int stageId = 0;
    int score = 0;
    bool isSuccess = false;
    bool isNewSkin = false;
    int endingStatus = 0;
    engine::Vec2 panelOrigin;
    bool isNewSkinShown = false;
    bool isLeaving = false;
};
