// The pose of one rope segment, saved when the player dies so the revival can put it back.
#pragma once

#include "engine/Types.h"

struct RopeData {
    engine::Vec2 position;
    float rotation = 0.f;  // degrees, clockwise
    engine::Vec2 scale;    // scale x and scale y
};
