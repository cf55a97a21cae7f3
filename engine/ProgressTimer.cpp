#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Where the ray from `centre` at `angle` (radians clockwise from straight up) leaves the unit
// square.
Vec2 rayExit(const Vec2& centre, float angle) {
    Vec2 dir(std::sin(angle), std::cos(angle));
    float best = 1e9f;
    if (dir.x > 1e-6f) best = std::min(best, (1.f - centre.x) / dir.x);
    if (dir.x < -1e-6f) best = std::min(best, -centre.x / dir.x);
    if (dir.y > 1e-6f) best = std::min(best, (1.f - centre.y) / dir.y);
    if (dir.y < -1e-6f) best = std::min(best, -centre.y / dir.y);
    return Vec2(std::clamp(centre.x + dir.x * best, 0.f, 1.f), std::clamp(centre.y + dir.y * best, 0.f, 1.f));
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    RefPtr<ProgressTimer> timer(new ProgressTimer());
    if (!timer->initWithSprite(sprite)) return nullptr;
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    sprite_ = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) {
    if (!sprite_ || percentage_ <= 0.f || displayed.a == 0) return;
    SpriteFrame* frame = sprite_->getSpriteFrame();
    if (!frame || !frame->getTexture() || frame->isRotated()) return;
    Texture* texture = frame->getTexture();
    const Size& size = getContentSize();
    const Rect& rect = frame->getRectInPixels();
    const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    // Unit square (y up) to node points and to texture coordinates.
    auto toPoint = [&](const Vec2& u) { return Vec2(u.x * size.width, u.y * size.height); };
    auto toUV = [&](const Vec2& u) {
        return Vec2((rect.getMinX() + u.x * rect.size.width) / tw, (rect.getMaxY() - u.y * rect.size.height) / th);
    };
    Color3B tint = sprite_->getColor();
    Color4B color(static_cast<uint8_t>(displayed.r * tint.r / 255), static_cast<uint8_t>(displayed.g * tint.g / 255),
                  static_cast<uint8_t>(displayed.b * tint.b / 255), static_cast<uint8_t>(displayed.a * sprite_->getOpacity() / 255));
    const float alpha = percentage_ / 100.f;

    if (type_ == Type::Bar) {
        float fx = barChangeRate_.x > 0.f ? alpha : 1.f;
        float fy = barChangeRate_.y > 0.f ? alpha : 1.f;
        float minX = midpoint_.x * (1.f - fx), minY = midpoint_.y * (1.f - fy);
        if (reverse_) {
            minX = (1.f - midpoint_.x) * (1.f - fx);
            minY = (1.f - midpoint_.y) * (1.f - fy);
        }
        const Vec2 unit[4] = {{minX, minY}, {minX + fx, minY}, {minX + fx, minY + fy}, {minX, minY + fy}};
        Vec2 corners[4], uvs[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = toPoint(unit[i]);
            uvs[i] = toUV(unit[i]);
        }
        context.drawQuad(texture, nodeToWorld, corners, uvs, color);
        return;
    }

    // Radial: a fan from the midpoint, from twelve o'clock clockwise through the swept angle.
    const float sweep = alpha * 2.f * kPi;
    Vec2 unit[8];
    int count = 0;
    unit[count++] = midpoint_;
    unit[count++] = rayExit(midpoint_, 0.f);
    // Corners of the square in clockwise order from the top-right.
    const Vec2 squareCorners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : squareCorners) {
        float angle = std::atan2(c.x - midpoint_.x, c.y - midpoint_.y);
        if (angle < 0.f) angle += 2.f * kPi;
        if (angle < sweep) unit[count++] = c;
    }
    unit[count++] = rayExit(midpoint_, sweep);
    if (reverse_)
        for (int i = 1; i < count; ++i) unit[i].x = 2.f * midpoint_.x - unit[i].x;
    Vec2 points[8], uvs[8];
    for (int i = 0; i < count; ++i) {
        points[i] = toPoint(unit[i]);
        uvs[i] = toUV(unit[i]);
    }
    context.drawFan(texture, nodeToWorld, points, uvs, count, color);
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return RefPtr<ProgressFromTo>(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float toPercentage) {
    return RefPtr<ProgressTo>(new ProgressTo(duration, toPercentage));
}

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
