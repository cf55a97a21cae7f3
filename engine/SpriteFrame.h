// A region of a texture, as packed in a sprite sheet: possibly trimmed and possibly stored
// turned 90 degrees clockwise.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(const RefPtr<Texture>& texture, const Rect& rectInPixels,
                                      bool rotated, const Vec2& offsetInPixels,
                                      const Size& originalSizeInPixels);
    // The whole texture as one frame.
    static RefPtr<SpriteFrame> createWithTexture(const RefPtr<Texture>& texture);

    Texture* getTexture() const { return texture_.get(); }
    // The region the frame covers in the texture as stored (origin top-left, y down); a rotated
    // frame's upright image is this size turned.
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }
    // Untrimmed size in points (pixels divided by the content scale factor).
    Size getOriginalSize() const;

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
