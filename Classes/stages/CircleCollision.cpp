/*
 * Tests a circle against a rotated sprite by turning the circle's centre into the sprite's
 * unrotated frame, finding the rectangle's nearest point and comparing the distance with the
 * radius.
 */
#include "stages/CircleCollision.h"

#include <cmath>

#include "engine/Log.h"

namespace {
constexpr double kRadiansPerDegree = 0.017453292;
}

bool isCircleCollidesSprite(const engine::Vec2& center, float radius, const engine::Node* sprite) {
    if (!sprite) {
        engine::log("isCircleCollidesSprite: no sprite");
        return false;
    }
    const float width = sprite->getContentSize().width * sprite->getScaleX();
    const float height = sprite->getContentSize().height * sprite->getScaleY();
    const double angle = sprite->getRotation() * kRadiansPerDegree;
    const engine::Vec2& pivot = sprite->getPosition();
    const float left = pivot.x - sprite->getAnchorPoint().x * width;
    const float bottom = pivot.y - sprite->getAnchorPoint().y * height;

    // The engine turns nodes clockwise, so turning the centre anticlockwise about the pivot
    // brings it into the rectangle's unrotated frame.
    const double dx = static_cast<double>(center.x) - pivot.x;
    const double dy = static_cast<double>(center.y) - pivot.y;
    // With a rotation of 90 degrees, a centre 10 above the pivot (dx 0, dy 10) lands 10 to its
    // left.
    const double ux = std::cos(angle) * dx - std::sin(angle) * dy + pivot.x;
    const double uy = std::sin(angle) * dx + std::cos(angle) * dy + pivot.y;

    // Clamps each axis to the rectangle: left 10 and width 20 turn an x of 35 into 30. A centre
    // inside stays as it is, giving distance 0.
    double nearestX = ux;
    if (left > ux) {
        nearestX = left;
    } else if (ux > left + width) {
        nearestX = left + width;
    }
    double nearestY = uy;
    if (bottom > uy) {
        nearestY = bottom;
    } else if (uy > bottom + height) {
        nearestY = bottom + height;
    }
    const engine::Vec2 turned(static_cast<float>(ux), static_cast<float>(uy));
    const engine::Vec2 nearest(static_cast<float>(nearestX), static_cast<float>(nearestY));
    return radius > turned.distance(nearest);
}
