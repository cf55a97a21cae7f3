// Steers towards a height that sweeps slowly up and down the middle of the screen, so the rope
// bends both ways, by the game's own steering rule.
#pragma once

#include <cstdint>

#include "driver/RopePlanner.h"
#include "engine/Director.h"
#include "game/StageLayer.h"

namespace benchsupport {

class WeavingBot {
  public:
    // Whether the finger should be down this frame.
    bool wantsFinger(const StageLayer& stage) {
        return RopePlanner::wantsFinger(stage.getPlayer()->getPositionY(), stage.getSpeedY(),
                                        targetAt(frame_++));
    }

    // The height the sweep stands at on `frame`.
    static float targetAt(uint64_t frame) {
        const float height = engine::Director::getInstance().getVisibleSize().height;
        const int phase = static_cast<int>(frame % kSweepFrames);
        const int half = kSweepFrames / 2;
        const float sweep = static_cast<float>(phase < half ? phase : kSweepFrames - phase) / half;
        return height * (kLow + (kHigh - kLow) * sweep);
    }

  private:
    static constexpr int kSweepFrames = 480;
    static constexpr float kLow = 0.3f;
    static constexpr float kHigh = 0.7f;
    uint64_t frame_ = 0;
};

}  // namespace benchsupport
