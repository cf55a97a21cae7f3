// A steering bot for stage layers: before each frame it puts a finger down or lifts it so that
// the head's vertical speed follows the speed that brings it to a target height and lets it
// stop there (the head gains or loses 0.1 point per frame per frame).
#pragma once

#include <algorithm>

#include "game/StageLayer.h"
#include "stages/Stage1Layer.h"

namespace testsupport {

class SteeringBot {
  public:
    // Decides this frame's finger for flying towards `targetY`.
    void steer(StageLayer& layer, float targetY) {
        const float gap = targetY - layer.getPlayer()->getPositionY();
        const float wanted = std::clamp(gap * kGain, -kTopSpeed, kTopSpeed);
        const bool down = layer.getSpeedY() < wanted;
        if (down != fingerDown_) {
            fingerDown_ = down;
            if (down) {
                layer.touchBegan(engine::Vec2());
            } else {
                layer.touchEnded(engine::Vec2());
            }
        }
    }

    // The middle of the opening of the first pair of bars that the head has not yet left.
    static float stage1Target(const Stage1Layer& layer) {
        const engine::Sprite* head = layer.getPlayer();
        const float headLeft = head->getBoundingBox().getMinX();
        const std::vector<engine::Sprite*>& bars = layer.getBars();
        const engine::Sprite* upper = nullptr;
        const engine::Sprite* lower = nullptr;
        for (size_t i = 0; i + 1 < bars.size(); i += 2) {
            if (bars[i]->getBoundingBox().getMaxX() < headLeft) continue;
            if (!upper || bars[i]->getPositionX() < upper->getPositionX()) {
                upper = bars[i];
                lower = bars[i + 1];
            }
        }
        if (!upper) return head->getPositionY();
        return 0.5f * (upper->getBoundingBox().getMinY() + lower->getBoundingBox().getMaxY());
    }

    void steerStage1(Stage1Layer& layer) { steer(layer, stage1Target(layer)); }

  private:
    // Stopping from speed v takes 5 v^2 points; this gain stays inside that for any gap.
    static constexpr float kGain = 0.05f;
    static constexpr float kTopSpeed = 4.f;
    bool fingerDown_ = false;
};

}  // namespace testsupport
