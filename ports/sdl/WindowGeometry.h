// How a window's three measures meet: mouse coordinates (window units), drawing pixels, and the
// part of the pixels the game is drawn in. The game is a portrait design: a window as tall as
// its shape or taller gives it all of its pixels (the game shows the extra height); a wider one
// gives it the full height and a centred column of the design's shape, with black bars at the
// sides (pillarbox), so the whole design always shows.
#pragma once

#include "engine/Types.h"

namespace desktop {

struct WindowGeometry {
    engine::Size window;    // in the units of mouse coordinates
    engine::Size drawable;  // in pixels
    // Where the game is drawn, in pixels from the drawable's top-left corner; whole pixels.
    engine::Rect game;

    // The game's part for a portrait design of `design` points.
    static WindowGeometry fit(const engine::Size& window, const engine::Size& drawable,
                              const engine::Size& design);
    // The game on the whole drawable (no bars).
    static WindowGeometry whole(const engine::Size& window, const engine::Size& drawable);

    // A point in window units, or in fractions of the window (a touch screen's), as pixels of
    // the game's part (y down); outside it for a point on a bar.
    engine::Vec2 windowToGame(float x, float y) const;
    engine::Vec2 fractionToGame(float x, float y) const;
};

}  // namespace desktop
