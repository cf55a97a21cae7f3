// The shape shared by the stage lock and skin lock dialogs: a dimmed screen, a frame that rises
// 20 points while it fades in, an unlock button that plays a rewarded video and a close button.
// A video watched to its end reports the unlock (reportUnlock) 1/60 s after the report; a video
// closed early shows "動画視聴に失敗しました" for a while and the dialog is ready again.
//
// States: appearing (buttons ignored) -> ready -> video showing (buttons ignored; the dialog is
// the video service's delegate) -> rewarded (the unlock is reported and the owner removes the
// dialog) or back to ready. The dialog unregisters from the video service when it leaves the
// screen and when it is destroyed, so the service never calls a dialog that has gone. Reports that
// arrive while no video was asked for are ignored.
//
// Children (z-order = tag): 1 dimming layer, 2 frame; on the frame 3 and 4 the subclass's
// content, 5 the menu with the unlock (6) and close (7) buttons; 8 the failure label on the layer.
#pragma once

#include <string>

#include "ModalLayer.h"
#include "engine/Sprite.h"
#include "game/VideoAdDelegate.h"

class VideoUnlockDialog : public ModalLayer, public VideoAdDelegate {
  public:
    enum Tag {
        kTagDim = 1,
        kTagFrame = 2,
        kTagFrameTop = 3,
        kTagFrameText = 4,
        kTagMenu = 5,
        kTagUnlockButton = 6,
        kTagCloseButton = 7,
        kTagFailureLabel = 8,
    };
    static constexpr float kAppearSeconds = 0.35f;
    static constexpr float kFrameRise = 20.f;
    static constexpr float kRewardDelaySeconds = 1.f / 60.f;
    static constexpr float kFailureShownSeconds = 1.f;
    static constexpr float kFailureFadeSeconds = 0.3f;

    ~VideoUnlockDialog() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Touches that no button claims: logged and swallowed.
    bool onTouchBegan(engine::Touch* touch) override;

    // Each answers false when its pictures are missing.
    bool setBG();
    bool setFrame();
    void startFrameAnimation();
    void unlockTouched();
    void closeTouched();

    void onReportVideoAdAvailable() override;
    void showVideoAdCallbackDidFinishVideoSucceeded() override;
    void onReportVideoAdClosed() override;

    bool getIsTapEnabled() const { return isTapEnabled; }
    bool getIsVideoSucceeded() const { return isVideoSucceeded; }

  protected:
    // The ModalLayer initialisation, the flags, setBG() and setFrame().
    bool initDialog();
    // "LockLayer", "SkinLockLayer": the prefix of the log lines.
    virtual const char* dialogName() const = 0;
    // Adds the frame's own content (tags 3 and 4); false when it cannot be built.
    virtual bool addFrameContent(engine::Sprite* frame) = 0;
    virtual bool hasUnlockDelegate() const = 0;
    virtual void reportUnlock() = 0;

    // A black, centred "main_font.ttf" label on the frame, its centre at half the frame's width
    // and `heightShare` of its height.
    static bool addFrameLabel(engine::Sprite* frame, const std::string& text, float fontSize,
                              float heightShare, int tag);

  private:
    void deliverReward();
    void showFailure();
    void unregisterFromVideoService();

    bool isTapEnabled = false;
    bool isVideoSucceeded = false;
    bool isVideoShowing = false;
};
