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
    return Vec2(std::clamp(centre.x + dir.x * best, 0.f, 1.f),
                std::clamp(centre.y + dir.y * best, 0.f, 1.f));
}

// A convex polygon cut to a rectangle (one pass per edge); answers the count of points.
constexpr int kMaxClippedPoints = 8;
int clipToRect(const Vec2* in, int count, const Rect& rect, Vec2* out) {
    Vec2 a[kMaxClippedPoints], b[kMaxClippedPoints];
    int n = std::min(count, kMaxClippedPoints);
    std::copy(in, in + n, a);
    // Keeps the side of each edge where `inside` holds; `cross` finds where a segment meets it.
    auto pass = [&](auto inside, auto cross) {
        int m = 0;
        for (int i = 0; i < n && m + 1 < kMaxClippedPoints; ++i) {
            const Vec2& p = a[i];
            const Vec2& q = a[(i + 1) % n];
            bool pIn = inside(p), qIn = inside(q);
            if (pIn) b[m++] = p;
            if (pIn != qIn) b[m++] = cross(p, q);
        }
        n = m;
        std::copy(b, b + m, a);
    };
    auto atX = [](float x) {
        return [x](const Vec2& p, const Vec2& q) {
            return Vec2(x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x));
        };
    };
    auto atY = [](float y) {
        return [y](const Vec2& p, const Vec2& q) {
            return Vec2(p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y);
        };
    };
    const float left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMinY(),
                top = rect.getMaxY();
    pass([=](const Vec2& p) { return p.x >= left; }, atX(left));
    pass([=](const Vec2& p) { return p.x <= right; }, atX(right));
    pass([=](const Vec2& p) { return p.y >= bottom; }, atY(bottom));
    pass([=](const Vec2& p) { return p.y <= top; }, atY(top));
    std::copy(a, a + n, out);
    return n;
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    RefPtr<ProgressTimer> timer(new ProgressTimer());
    if (!timer->initWithSprite(sprite)) return nullptr;
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    sprite_ = retainRef(sprite);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::draw(DrawContext& context, const Affine& nodeToWorld,
                         const Color4B& displayed) {
    if (!sprite_ || percentage_ <= 0.f || displayed.a == 0) return;
    SpriteFrame* frame = sprite_->getSpriteFrame();
    if (!frame || !frame->getTexture()) return;
    Texture* texture = frame->getTexture();
    const Size& size = getContentSize();
    const Rect& rect = frame->getRectInPixels();
    const Size& original = frame->getOriginalSizeInPixels();
    const bool rotated = frame->isRotated();
    // The region as stored; a rotated frame's upright image is the region turned.
    const float uprightW = rotated ? rect.size.height : rect.size.width;
    const float uprightH = rotated ? rect.size.width : rect.size.height;
    if (original.width <= 0.f || original.height <= 0.f || uprightW <= 0.f || uprightH <= 0.f)
        return;
    const float tw = static_cast<float>(texture->getPixelsWide()),
                th = static_cast<float>(texture->getPixelsHigh());
    // Where a trimmed frame's image lies in the unit square of the untrimmed content (y up).
    const Vec2& offset = frame->getOffsetInPixels();
    const Rect image(((original.width - uprightW) * 0.5f + offset.x) / original.width,
                     ((original.height - uprightH) * 0.5f + offset.y) / original.height,
                     uprightW / original.width, uprightH / original.height);
    // Unit square to node points and to texture coordinates.
    auto toPoint = [&](const Vec2& u) { return Vec2(u.x * size.width, u.y * size.height); };
    auto toUV = [&](const Vec2& u) {
        float s = (u.x - image.origin.x) / image.size.width;
        float t = (u.y - image.origin.y) / image.size.height;
        // Turned clockwise: the image's x runs down the region and its y runs to the right.
        if (rotated)
            return Vec2((rect.getMinX() + t * rect.size.width) / tw,
                        (rect.getMinY() + s * rect.size.height) / th);
        return Vec2((rect.getMinX() + s * rect.size.width) / tw,
                    (rect.getMinY() + (1.f - t) * rect.size.height) / th);
    };
    Color3B tint = sprite_->getColor();
    Color4B color(static_cast<uint8_t>(displayed.r * tint.r / 255),
                  static_cast<uint8_t>(displayed.g * tint.g / 255),
                  static_cast<uint8_t>(displayed.b * tint.b / 255),
                  static_cast<uint8_t>(displayed.a * sprite_->getOpacity() / 255));
    const float alpha = percentage_ / 100.f;
    // Draws a convex polygon of the unit square, cut to the image.
    auto drawUnitPolygon = [&](const Vec2* unit, int count) {
        Vec2 clipped[kMaxClippedPoints];
        int n = clipToRect(unit, count, image, clipped);
        if (n < 3) return;
        Vec2 points[kMaxClippedPoints], uvs[kMaxClippedPoints];
        for (int i = 0; i < n; ++i) {
            points[i] = toPoint(clipped[i]);
            uvs[i] = toUV(clipped[i]);
        }
        context.drawFan(texture, nodeToWorld, points, uvs, n, color);
    };

    if (type_ == Type::Bar) {
        float fx = barChangeRate_.x > 0.f ? alpha : 1.f;
        float fy = barChangeRate_.y > 0.f ? alpha : 1.f;
        float minX = midpoint_.x * (1.f - fx), minY = midpoint_.y * (1.f - fy);
        if (reverse_) {
            minX = (1.f - midpoint_.x) * (1.f - fx);
            minY = (1.f - midpoint_.y) * (1.f - fy);
        }
        const Vec2 unit[4] = {
            {minX, minY}, {minX + fx, minY}, {minX + fx, minY + fy}, {minX, minY + fy}};
        drawUnitPolygon(unit, 4);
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
    // The fan is not convex past half a turn: cut it triangle by triangle.
    for (int i = 1; i + 1 < count; ++i) {
        const Vec2 triangle[3] = {unit[0], unit[i], unit[i + 1]};
        drawUnitPolygon(triangle, 3);
    }
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage,
                                              float toPercentage) {
    return RefPtr<ProgressFromTo>(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float toPercentage) {
    return RefPtr<ProgressTo>(new ProgressTo(duration, toPercentage));
}

void ProgressTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
