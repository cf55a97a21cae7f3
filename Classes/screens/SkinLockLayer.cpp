/*
 * Supplies the skin-specific part of the video unlock dialog: the preview, the text and the report
 * to the delegate. The stage and skin are checked and stored before the dialog is built, and the
 * same pair then drives the colours, the wording and reportUnlock.
 */
#include "screens/SkinLockLayer.h"

#include <cstdio>

#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/Log.h"
#include "screens/SkinLook.h"

namespace {
constexpr float kTextFontSize = 15.f;
// Both shares are fractions of the frame's height measured from its bottom, so the preview sits
// above the text.
constexpr float kPreviewHeightShare = 0.87f;
constexpr float kTextHeightShare = 0.67f;

// A picture at the centre of `base`, tinted with the rope colour or cycling the rainbow.
bool addRopePicture(engine::Sprite* base, const char* frameName, const SkinLook& look) {
    engine::RefPtr<engine::Sprite> picture = engine::Sprite::createWithSpriteFrameName(frameName);
    // Unlike in the skin picker, a missing picture here makes the content fail.
    if (!picture) return false;
    const engine::Size& size = base->getContentSize();
    picture->setPosition(size.width * 0.5f, size.height * 0.5f);
    picture->setColor(look.rope);
    if (look.rainbow) picture->runAction(SkinFunction::createRainbowAnimation());
    base->addChild(picture.get());
    return true;
}
}  // namespace

engine::RefPtr<SkinLockLayer> SkinLockLayer::createWithDelegate(SkinLockDelegate* delegate,
                                                                int stageId, int skinId) {
    engine::RefPtr<SkinLockLayer> layer(new SkinLockLayer());
    if (!layer->initWithDelegate(delegate, stageId, skinId)) return nullptr;
    return layer;
}

bool SkinLockLayer::initWithDelegate(SkinLockDelegate* unlockDelegate, int lockedStageId,
                                     int lockedSkinId) {
    // The skin id is also the number of clears shown in the text, so skin 0 would ask for none and
    // is refused.
    if (lockedStageId < 1 || lockedSkinId < 1 || lockedSkinId >= kSkinCount) {
        engine::log("SkinLockLayer: skin %d of stage %d cannot be locked", lockedSkinId,
                    lockedStageId);
        return false;
    }
    delegate = unlockDelegate;
    stageId = lockedStageId;
    skinId = lockedSkinId;
    // Must come last, since the content reads stageId and skinId.
    return initDialog();
}

bool SkinLockLayer::addFrameContent(engine::Sprite* frame) {
    const SkinLook look = skinLookOf(skinId);
    engine::RefPtr<engine::Sprite> preview =
        engine::Sprite::createWithSpriteFrameName("skin_btn_base.png");
    if (!preview) return false;
    preview->setColor(look.base);
    // Its pictures fade in with the frame.
    preview->setCascadeOpacityEnabled(true);
    const engine::Size& frameSize = frame->getContentSize();
    preview->setPosition(frameSize.width * 0.5f, frameSize.height * kPreviewHeightShare);
    frame->addChild(preview.get(), kTagFrameTop, kTagFrameTop);
    // The frame is added before the rope, so the rope is drawn on top.
    if (!addRopePicture(preview.get(), "skin_btn_frame.png", look) ||
        !addRopePicture(preview.get(), "skin_btn_rope.png", look)) {
        return false;
    }
    // The fixed text takes 67 bytes in UTF-8, which leaves ample room for two ints of up to 11
    // characters. Skin 3 of stage 12 reads "第12ステージを3回クリアすると" on its first line.
    char text[160];
    std::snprintf(text, sizeof text, "第%dステージを%d回クリアすると\nアンロックできます", stageId,
                  skinId);
    return addFrameLabel(frame, text, kTextFontSize, kTextHeightShare, kTagFrameText);
}

void SkinLockLayer::reportUnlock() {
    if (delegate) delegate->unlockSkinTouched(stageId, skinId);
}
