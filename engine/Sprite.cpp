#include "engine/Sprite.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) return nullptr;  // the cache logged the name
    return createWithSpriteFrame(frame);
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame given");
        return nullptr;
    }
    RefPtr<Sprite> sprite(new Sprite());
    if (!sprite->initWithSpriteFrame(frame)) return nullptr;
    return sprite;
}

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(imageFile);
    if (!texture) return nullptr;  // logged by the cache
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture);
    return createWithSpriteFrame(frame.get());
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!Node::init()) return false;
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = retainRef(frame);
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName))
        setSpriteFrame(frame);
}

void Sprite::draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) {
    if (!frame_ || displayed.a == 0) return;
    Texture* texture = frame_->getTexture();
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    const float scale = Director::getInstance().getContentScaleFactor();
    const Rect& rect = frame_->getRectInPixels();
    const Size& original = frame_->getOriginalSizeInPixels();
    const Vec2& offset = frame_->getOffsetInPixels();

    // The rectangle is the region the frame covers in the texture; a rotated frame is stored
    // turned 90 degrees clockwise, so its upright size is the region's turned.
    const bool rotated = frame_->isRotated();
    const float uprightW = rotated ? rect.size.height : rect.size.width;
    const float uprightH = rotated ? rect.size.width : rect.size.height;
    // The trimmed image sits centred in the original area, moved by the frame's offset.
    float w = uprightW / scale, h = uprightH / scale;
    float x0 = ((original.width - uprightW) * 0.5f + offset.x) / scale;
    float y0 = ((original.height - uprightH) * 0.5f + offset.y) / scale;
    Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    const Size& content = getContentSize();
    for (Vec2& c : corners) {
        if (flippedX_) c.x = content.width - c.x;
        if (flippedY_) c.y = content.height - c.y;
    }

    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const float l = rect.getMinX() / tw, r = rect.getMaxX() / tw;
    const float t = rect.getMinY() / th, b = rect.getMaxY() / th;
    Vec2 uvs[4];
    if (!rotated) {
        uvs[0] = {l, b};
        uvs[1] = {r, b};
        uvs[2] = {r, t};
        uvs[3] = {l, t};
    } else {
        // The image's top-left corner lies at the region's top-right, its bottom-left at the
        // region's top-left.
        uvs[0] = {l, t};
        uvs[1] = {l, b};
        uvs[2] = {r, b};
        uvs[3] = {r, t};
    }
    context.drawQuad(texture, nodeToWorld, corners, uvs, displayed);
}

}  // namespace engine
