// The rope head's own motion, one frame at a time: the one rule the stages, the tutorial and the
// autopilot's planner all move the head by. Each frame the head runs kForwardStep points right,
// its vertical speed grows by kClimbAcceleration while a finger is down and falls by as much
// otherwise (without limit), and it moves by the new speed. What holds the head in (the screen's
// edges, the tutorial's bumpers) is the caller's, after the step.
#pragma once

#include "engine/Types.h"

struct HeadMotion {
    static constexpr float kForwardStep = 2.f;
    static constexpr float kClimbAcceleration = 0.1f;

    engine::Vec2 position;
    float speedY = 0.f;
};

// Moves `head` on by one frame. Inline: the stage layer steps its head every frame.
inline void step(HeadMotion& head, bool fingerDown) {
    head.position.x += HeadMotion::kForwardStep;
    head.speedY += fingerDown ? HeadMotion::kClimbAcceleration : -HeadMotion::kClimbAcceleration;
    head.position.y += head.speedY;
}
