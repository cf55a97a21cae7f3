// The second-chance pop-up after a failed run: the stage, "失敗", a pulsing disk whose red ring
// runs down in two seconds, "タップで復活！" and a skip button. Tapping the disk (or near it)
// plays a rewarded video; a watched video asks the delegate to revive the run one frame later.
// The ring running out, skip, or a failed video hands over to the result and removes the layer.
//
// The layer is the video service's delegate only while its video shows; it unregisters itself
// whenever it leaves the screen, so the service never calls a layer that has gone.
#pragma once

#include "ModalLayer.h"
#include "game/ResultDelegate.h"
#include "game/VideoAdDelegate.h"

class ReviveLayer : public ModalLayer, public VideoAdDelegate {
  public:
    static constexpr int kTagBackground = 1;
    static constexpr int kTagStageLabel = 2;
    static constexpr int kTagFailedLabel = 3;
    static constexpr int kTagDisk = 4;
    static constexpr int kTagRing = 5;
    static constexpr int kTagDiskCover = 6;
    static constexpr int kTagPlayMark = 7;
    static constexpr int kTagCallLabel = 8;
    static constexpr int kTagSkipMenu = 9;
    static constexpr int kTagFailureMessage = 10;
    // The failure message outlives the layer on its parent, above the result layer (z 13) that
    // the handover brings.
    static constexpr int kFailureMessageOnParent = 14;
    static constexpr float kInitialCountdownSpeed = 50.f;

    // Null when building fails; a null delegate makes the layer only close itself.
    static engine::RefPtr<ReviveLayer> createWithDelegate(ResultDelegate* resultDelegate,
                                                          int stageId);
    ~ReviveLayer() override;

    bool initWithDelegate(ResultDelegate* resultDelegate, int stageId);
    void setBG();
    void setResult(int stageId);
    void setReviveBtn();
    void setSkipBtn();
    void reviveTouched();
    void skipTouched();
    void displayEndingLayer();

    void onReportVideoAdAvailable() override;
    void showVideoAdCallbackDidFinishVideoSucceeded() override;
    void onReportVideoAdClosed() override;

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool getIsTapEnabled() const { return isTapEnabled; }
    bool getIsVideoSucceeded() const { return isVideoSucceeded; }

  private:
    void showFailureMessage();
    void forgetVideoRegistration();

    ResultDelegate* delegate = nullptr;
    float countdownSpeed = kInitialCountdownSpeed;
    bool isTapEnabled = true;
    bool isVideoSucceeded = false;
    bool hasHandedOver = false;
};
