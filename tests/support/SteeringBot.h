// A steering bot for stage layers: before each frame it puts a finger straight on the layer or
// lifts it, by the game's own steering rule, to fly towards a target height.
#pragma once

#include "support/BotFinger.h"

class StageLayer;
class Stage1Layer;

namespace testsupport {

class SteeringBot {
  public:
    // Decides this frame's finger for flying towards `targetY`.
    void steer(StageLayer& layer, float targetY);
    // Flies stage 1 through the middle of its next opening.
    void steerStage1(Stage1Layer& layer);

  private:
    BotFinger finger_;
};

}  // namespace testsupport
