#include "support/BarOpening.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "game/RopePlanner.h"
#include "stages/Stage1Layer.h"
#include "tutorial/TutorialLayer.h"

namespace testsupport {
namespace {

template <class Layer>
bool wantsFingerThrough(const Layer& layer) {
    return RopePlanner::wantsFinger(layer.getPlayer()->getPositionY(), layer.getSpeedY(),
                                    openingMiddle(layer));
}

}  // namespace

float openingMiddle(const std::vector<engine::Sprite*>& bars, const engine::Sprite& head) {
    const float headLeft = head.getBoundingBox().getMinX();
    const engine::Sprite* upper = nullptr;
    const engine::Sprite* lower = nullptr;
    // A pair left behind is moved ahead in its place in the list: the list is not in the order
    // the head meets the pairs.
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

float openingMiddle(const Stage1Layer& layer) {
    return openingMiddle(layer.getBars(), *layer.getPlayer());
}

float openingMiddle(const TutorialLayer& layer) {
    return openingMiddle(layer.getBars(), *layer.getPlayer());
}

bool wantsFingerThroughOpening(const Stage1Layer& layer) {
    return wantsFingerThrough(layer);
}

bool wantsFingerThroughOpening(const TutorialLayer& layer) {
    return wantsFingerThrough(layer);
}

}  // namespace testsupport
