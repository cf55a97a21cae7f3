/*
 * Fills frame objects with a texture region in pixels and converts the untrimmed size to points on
 * request, so a change of the content scale factor takes effect at the next call.
 */
#include "engine/SpriteFrame.h"

#include "engine/Director.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture>& texture, const Rect& rectInPixels,
                                        bool rotated, const Vec2& offsetInPixels,
                                        const Size& originalSizeInPixels) {
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offsetInPixels;
    frame->originalSize_ = originalSizeInPixels;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(const RefPtr<Texture>& texture) {
    if (!texture) return nullptr;
    auto w = static_cast<float>(texture->getPixelsWide()),
         h = static_cast<float>(texture->getPixelsHigh());
    // The region spans the entire texture, upright and with no trim offset; a 64x32 texture gives
    // an original size of 64x32.
    return create(texture, Rect(0, 0, w, h), false, Vec2(), Size(w, h));
}

Size SpriteFrame::getOriginalSize() const {
    float scale = Director::getInstance().getContentScaleFactor();
    return Size(originalSize_.width / scale, originalSize_.height / scale);
}

}  // namespace engine
