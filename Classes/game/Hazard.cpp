/*
 * Decides whether the head dies on a set of hazard records, and builds such records from drawn
 * nodes. killsHead walks the list: road tiles are gathered into one verdict given at the end,
 * while any other armed hazard goes through reaches and kills at once. The margin widens every
 * killing shape but shrinks road tiles, so a positive one is the stricter test for both.
 */
#include "game/Hazard.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace {
constexpr float kDegreesToRadians = 3.14159265f / 180.f;

engine::Rect widened(const engine::Rect& box, float margin) {
    return engine::Rect(box.getMinX() - margin, box.getMinY() - margin,
                        box.size.width + 2.f * margin, box.size.height + 2.f * margin);
}

bool reaches(const Hazard& hazard, const HeadShape& head, float margin) {
    const float dx = head.centre.x - hazard.position.x;
    const float dy = head.centre.y - hazard.position.y;
    switch (hazard.kill) {
        case Hazard::Kill::BoxOverlap:
            return widened(hazard.box, margin).intersectsRect(head.box);
        case Hazard::Kill::CircleInBody: {
            // Back into the body's own axes (it is turned clockwise).
            const float angle = hazard.rotation * kDegreesToRadians;
            const float c = std::cos(angle), s = std::sin(angle);
            const float u = dx * c - dy * s;
            const float v = dx * s + dy * c;
            // Distance from the centre to the nearest point of the body, per axis; it is 0 when
            // the centre lies within that span. For a span of -5 to 5, u = 8 gives 3.
            const float du = u - std::clamp(u, hazard.minX, hazard.maxX);
            const float dv = v - std::clamp(v, hazard.minY, hazard.maxY);
            const float reach = head.radius + margin;
            // A negative margin can use up the radius; without the sign check, squaring would turn
            // that reach positive again.
            return reach > 0.f && du * du + dv * dv < reach * reach;
        }
        case Hazard::Kill::CentreInDisc: {
            const float reach = hazard.radius + margin;
            const float distance = std::sqrt(dx * dx + dy * dy);
            return hazard.edgeKills ? distance <= reach : distance < reach;
        }
        case Hazard::Kill::OffRoad:
            // One tile cannot decide this, so killsHead judges the road as a whole.
            break;
    }
    return false;
}
}  // namespace

Hazard hazardOfNode(const engine::Node& node, Hazard::Kill kill) {
    Hazard hazard;
    hazard.kill = kill;
    hazard.position = node.getPosition();
    hazard.rotation = node.getRotation();
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 anchor = node.getAnchorPointInPoints();
    const float x0 = -anchor.x * node.getScaleX(), x1 = (size.width - anchor.x) * node.getScaleX();
    const float y0 = -anchor.y * node.getScaleY(), y1 = (size.height - anchor.y) * node.getScaleY();
    // A negative scale mirrors the node and swaps the two ends, so they are sorted to keep min
    // below max, as std::clamp needs.
    hazard.minX = std::min(x0, x1);
    hazard.maxX = std::max(x0, x1);
    hazard.minY = std::min(y0, y1);
    hazard.maxY = std::max(y0, y1);
    hazard.box = node.getBoundingBox();
    return hazard;
}

bool killsHead(const std::vector<Hazard>& hazards, const HeadShape& head, float margin) {
    bool onRoad = false, hasRoad = false;
    for (const Hazard& hazard : hazards) {
        if (!hazard.armed) continue;
        if (hazard.kill == Hazard::Kill::OffRoad) {
            hasRoad = true;
            onRoad = onRoad || widened(hazard.box, -margin).intersectsRect(head.box);
        } else if (reaches(hazard, head, margin)) {
            return true;
        }
    }
    // One touched tile is enough to live, and without any armed tile there is no road to leave.
    return hasRoad && !onRoad;
}
