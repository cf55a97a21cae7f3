#include "stages/DistanceScore.h"

namespace {
// The head's forward step per frame.
constexpr float kScoredRate = 2.0f;
constexpr float kPointDistanceRatio = 0.75f;
}  // namespace

void DistanceScore::advance(int score, StageLayer& layer, StageDelegate* stageDelegate,
                            float windowWidth) {
    // A player who died earlier in this frame earns nothing more: a late point could still
    // reach the target and clear a lost run.
    if (layer.getIsGameEnd()) return;
    scoreDistance += score > 0 ? kScoredRate : openingRate;
    const float pointDistance = kPointDistanceRatio * windowWidth;
    if (scoreDistance >= pointDistance) {
        scoreDistance = 0.f;
        if (stageDelegate) stageDelegate->updateScore();
    }

    const engine::Sprite* head = layer.getPlayer();
    if (!head) return;
    const float remaining = pointDistance - scoreDistance;
    if (layer.getIsShowGoalLine()) {
        layer.updateGoalLine(head->getPositionX() + remaining);
    } else if (layer.getIsShowBestLine()) {
        // Before the first point the head covers the remaining progress 2 / rate times faster.
        const float ahead = score > 0 ? remaining : remaining / (openingRate / kScoredRate);
        layer.updateBestLine(head->getPositionX() + ahead);
    }
}
