// The exact hit test of the wave enemies and the blades: the head as a circle against a
// sprite's rotated rectangle (content size times scale, pivoting on its anchor).
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// True when the circle reaches strictly into the rectangle: a circle that only touches an edge
// or corner does not collide; a centre inside collides for any positive radius.
bool isCircleCollidesSprite(const engine::Vec2& center, float radius, const engine::Node* sprite);
