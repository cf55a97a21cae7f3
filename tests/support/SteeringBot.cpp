/*
 * Presses or lifts the finger each frame by RopePlanner's answer for the player's height, speed
 * and target, which stage 1 takes from its opening's middle.
 */
#include "support/SteeringBot.h"

#include "driver/RopePlanner.h"
#include "stages/Stage1Layer.h"
#include "support/BarOpening.h"

namespace testsupport {

void SteeringBot::steer(StageLayer& layer, float targetY) {
    finger_.press(layer, RopePlanner::wantsFinger(layer.getPlayer()->getPositionY(),
                                                  layer.getSpeedY(), targetY));
}

void SteeringBot::steerStage1(Stage1Layer& layer) {
    steer(layer, openingMiddle(layer));
}

}  // namespace testsupport
