/*
 * Advances a head one frame, changing its speed before moving its height.
 */
#include "game/HeadMotion.h"

void step(HeadMotion& head, bool fingerDown) {
    head.position.x += HeadMotion::kForwardStep;
    head.speedY += fingerDown ? HeadMotion::kClimbAcceleration : -HeadMotion::kClimbAcceleration;
    head.position.y += head.speedY;
}
