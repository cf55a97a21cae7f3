// The steering of the tutorial's bots: the finger goes down whenever the head's vertical speed is
// below the speed that brings it to the middle of the next opening and lets it stop there (the
// head gains or loses 0.1 point per frame per frame).
#pragma once

#include <algorithm>
#include <vector>

#include "engine/Director.h"
#include "tutorial/TutorialLayer.h"

namespace tutorialtest {

// The middle of the opening of the first pair that the head has not yet left; the window's
// middle when none is left ahead.
inline float openingMiddle(const TutorialLayer& layer) {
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
    if (!upper) return engine::Director::getInstance().getVisibleSize().height * 0.5f;
    return 0.5f * (upper->getBoundingBox().getMinY() + lower->getBoundingBox().getMaxY());
}

inline bool wantsFinger(const TutorialLayer& layer) {
    // Stopping from speed v takes 5 v^2 points; this gain stays inside that for any gap.
    constexpr float kGain = 0.05f;
    constexpr float kTopSpeed = 4.f;
    const float gap = openingMiddle(layer) - layer.getPlayer()->getPositionY();
    return layer.getSpeedY() < std::clamp(gap * kGain, -kTopSpeed, kTopSpeed);
}

}  // namespace tutorialtest
