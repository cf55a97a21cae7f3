/*
 * Fills the video unlock dialog with the wording for one locked stage and passes the unlock on
 * with that stage's id. The delegate and the id are stored before initDialog is called, so that
 * the overrides find them set.
 */
#include "screens/LockLayer.h"

#include <string>

#include "FormatInt.h"
#include "engine/Log.h"

namespace {
constexpr float kTitleFontSize = 23.f;
constexpr float kTextFontSize = 15.f;
constexpr float kTitleHeightShare = 0.87f;
constexpr float kTextHeightShare = 0.67f;

}  // namespace

engine::RefPtr<LockLayer> LockLayer::createWithDelegate(LockDelegate* delegate, int stageId) {
    engine::RefPtr<LockLayer> layer(new LockLayer());
    if (!layer->initWithDelegate(delegate, stageId)) return nullptr;
    return layer;
}

bool LockLayer::initWithDelegate(LockDelegate* unlockDelegate, int lockedStageId) {
    // The text names the stage before, so 2 is the lowest id that works: it asks for stage 1.
    if (lockedStageId < 2) {
        engine::log("LockLayer: stage %d cannot be locked", lockedStageId);
        return false;
    }
    delegate = unlockDelegate;
    stageId = lockedStageId;
    return initDialog();
}

bool LockLayer::addFrameContent(engine::Sprite* frame) {
    // The second label is tried only after the first succeeded; a failure of either is returned.
    return addFrameLabel(frame, formatInt("第%dステージ", stageId), kTitleFontSize,
                         kTitleHeightShare, kTagFrameTop) &&
           addFrameLabel(frame,
                         formatInt("第%dステージをクリアすれば\nプレイできます", stageId - 1),
                         kTextFontSize, kTextHeightShare, kTagFrameText);
}

void LockLayer::reportUnlock() {
    if (delegate) delegate->unlockTouched(stageId);
}
