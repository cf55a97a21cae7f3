// The skin lock dialog over the skin selector: shows a skin that some other stage has unlocked
// but this one has not, says how many clears of this stage unlock it, and unlocks it here for a
// rewarded video watched to its end (reported to the SkinLockDelegate, the game scene, which
// unlocks it, removes this dialog and restarts the stage with the skin). The game scene adds it
// with z-order and tag 10.
//
// Frame content: 3 the skin preview (a button base with the skin's frame and rope; the rainbow
// skin cycles its colours on black), 4 the label
// "第%dステージを%d回クリアすると\nアンロックできます" with the stage and the skin. Everything else
// as in VideoUnlockDialog.
#pragma once

#include "engine/Ref.h"
#include "game/SkinLockDelegate.h"
#include "screens/VideoUnlockDialog.h"

class SkinLockLayer : public VideoUnlockDialog {
  public:
    // Null (with a log line) for a stage id below 1 or a skin id outside 1 to 9.
    static engine::RefPtr<SkinLockLayer> createWithDelegate(SkinLockDelegate* delegate, int stageId,
                                                            int skinId);
    bool initWithDelegate(SkinLockDelegate* delegate, int stageId, int skinId);

    int getStageId() const { return stageId; }
    int getSkinId() const { return skinId; }

  protected:
    const char* dialogName() const override { return "SkinLockLayer"; }
    bool addFrameContent(engine::Sprite* frame) override;
    bool hasUnlockDelegate() const override { return delegate != nullptr; }
    void reportUnlock() override;

  private:
    SkinLockDelegate* delegate = nullptr;
    int stageId = 0;
    int skinId = 0;
};
