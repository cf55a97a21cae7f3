/*
 * Chooses the game's rectangle within the drawable and converts input positions to pixels relative
 * to its corner.
 */
#include "ports/sdl/WindowGeometry.h"

#include <cmath>

namespace desktop {

WindowGeometry WindowGeometry::fit(const engine::Size& window, const engine::Size& drawable,
                                   const engine::Size& design) {
    WindowGeometry geometry = whole(window, drawable);
    // Written as a negated test so that NaN sizes also fall back to the whole drawable, as zero
    // ones do.
    if (!(design.width > 0.f && design.height > 0.f && drawable.height > 0.f)) return geometry;
    // Rounded down, so the column shows at least the design's whole height.
    const float column = std::floor(drawable.height * design.width / design.height);
    if (column >= drawable.width) return geometry;
    // For a 320 x 480 design on 1001 x 600 pixels the column is 400 wide and starts at 300, the
    // odd pixel going to the right bar.
    const float left = std::floor((drawable.width - column) / 2.f);
    geometry.game = engine::Rect(left, 0.f, column, drawable.height);
    return geometry;
}

WindowGeometry WindowGeometry::whole(const engine::Size& window, const engine::Size& drawable) {
    WindowGeometry geometry;
    geometry.window = window;
    geometry.drawable = drawable;
    geometry.game = engine::Rect(0.f, 0.f, drawable.width, drawable.height);
    return geometry;
}

engine::Vec2 WindowGeometry::windowToGame(float x, float y) const {
    // A window without width or height scales by 1 instead of dividing by zero.
    const float sx = window.width > 0.f ? drawable.width / window.width : 1.f;
    const float sy = window.height > 0.f ? drawable.height / window.height : 1.f;
    return engine::Vec2(x * sx - game.origin.x, y * sy - game.origin.y);
}

engine::Vec2 WindowGeometry::fractionToGame(float x, float y) const {
    return engine::Vec2(x * drawable.width - game.origin.x, y * drawable.height - game.origin.y);
}

}  // namespace desktop
