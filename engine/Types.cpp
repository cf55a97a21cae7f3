/*
 * Bounds a transformed rectangle by mapping its four corners and taking the extremes of x and y,
 * since rotation, skew or mirroring can make a different corner the outermost one on each side.
 */
#include "engine/Types.h"

#include <algorithm>

namespace engine {

Rect transformRect(const Rect& r, const Affine& t) {
    const Vec2 corners[4] = {
        t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
        t.apply({r.getMaxX(), r.getMaxY()}), t.apply({r.getMinX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
