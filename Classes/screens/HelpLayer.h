// The pop-up over the game scene while a run waits for its first touch. Normal mode: how to
// play, a blinking tap-to-start, the stage number, the clear count and the skin button (top-left).
// Revive mode (after a revive): how to play, tap-to-start, a blinking warning and the revive text.
// A tap anywhere the skin button does not take fades the layer out for 0.1 s, then tells the
// delegate to start (or resume) exactly once and closes the layer; from that tap on the skin
// button no longer works.
//
// Loads "help_gameimage.plist" when built and forgets it when destroyed.
#pragma once

#include "ModalLayer.h"
#include "game/HelpDelegate.h"
#include "progress/StageData.h"

class HelpLayer : public ModalLayer {
  public:
    static constexpr int kTagBackground = 1;
    static constexpr int kTagHelpPicture = 2;
    static constexpr int kTagTapToStart = 3;
    static constexpr int kTagStageLabel = 4;
    static constexpr int kTagClearCount = 5;
    static constexpr int kTagSkinMenu = 6;
    static constexpr int kTagNewSkinNotice = 7;
    static constexpr int kTagWarning = 8;
    static constexpr int kTagReviveText = 9;
    static constexpr const char* kSheet = "help_gameimage.plist";
    static constexpr const char* kSheetTexture = "help_gameimage.png";

    // Null when building fails. Call setDelegate before the layer is shown.
    static engine::RefPtr<HelpLayer> create(const StageData& stage, bool reviveMode);
    HelpLayer();
    ~HelpLayer() override;

    bool initWithStage(const StageData& stage, bool reviveMode);
    // In normal mode also adds the clear count and the skin button.
    void setDelegate(HelpDelegate* helpDelegate);
    void setBG();
    void setHelpSprite(const StageData& stage);
    void setClearsCount();
    void setSkinButton();
    void layerTouched();
    void skinTouched();

    bool onTouchBegan(engine::Touch* touch) override;
    void onExit() override;

    bool isReviveMode() const { return reviveMode; }

  private:
    HelpDelegate* delegate = nullptr;
    bool reviveMode = false;
    // One start or resume per layer, however many taps queue a fade.
    bool hasReported = false;
};
