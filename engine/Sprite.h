// A textured quad from a sprite frame. Its content size is the frame's untrimmed size in points;
// its colour tints the image and its opacity multiplies the image's alpha.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
  public:
    // Null, with a log line, when the frame is not in the frame cache.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // A whole image file (on the search paths).
    static RefPtr<Sprite> create(const std::string& imageFile);

    bool initWithSpriteFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current frame (and logs) when the name is unknown.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) override;

    Sprite();

  private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
