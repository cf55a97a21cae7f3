// The stage lock dialog of the stage select: names a locked stage that is offered for unlocking,
// says that clearing the stage before it makes it playable, and unlocks it for a rewarded video
// watched to its end (reported to the LockDelegate, which saves the unlock, removes this dialog
// and rebuilds the stage select). The stage select adds it with z-order and tag 7.
//
// Frame content: 3 the label "第%dステージ", 4 the label
// "第%dステージをクリアすれば\nプレイできます" with the stage before. Everything else as in
// VideoUnlockDialog.
#pragma once

#include "engine/Ref.h"
#include "game/LockDelegate.h"
#include "screens/VideoUnlockDialog.h"

class LockLayer : public VideoUnlockDialog {
  public:
    // Null (with a log line) for a stage id below 2, which has no stage before it to clear.
    static engine::RefPtr<LockLayer> createWithDelegate(LockDelegate* delegate, int stageId);
    bool initWithDelegate(LockDelegate* delegate, int stageId);

    int getStageId() const { return stageId; }

  protected:
    const char* dialogName() const override { return "LockLayer"; }
    bool addFrameContent(engine::Sprite* frame) override;
    bool hasUnlockDelegate() const override { return delegate != nullptr; }
    void reportUnlock() override;

  private:
    LockDelegate* delegate = nullptr;
    int stageId = 0;
};
