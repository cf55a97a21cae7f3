#include "support/BarOpening.h"

#include "driver/RopePlanner.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "stages/Stage1Layer.h"
#include "tutorial/TutorialLayer.h"

namespace testsupport {
namespace {

// How far into the upper bar a flight into it aims.
constexpr float kIntoBarDepth = 15.f;

float windowMiddle() {
    return engine::Director::getInstance().getVisibleSize().height * 0.5f;
}

// The index of the upper bar of the first pair, upper then lower, that the head has not yet left;
// the list's size when none is. A pair left behind is moved ahead in its place in the list: the
// list is not in the order the head meets the pairs.
size_t nextPair(const std::vector<engine::Sprite*>& bars, const engine::Sprite& head) {
    const float headLeft = head.getBoundingBox().getMinX();
    size_t next = bars.size();
    for (size_t i = 0; i + 1 < bars.size(); i += 2) {
        if (bars[i]->getBoundingBox().getMaxX() < headLeft) continue;
        if (next == bars.size() || bars[i]->getPositionX() < bars[next]->getPositionX()) next = i;
    }
    return next;
}

template <class Layer>
bool wantsFingerThrough(const Layer& layer) {
    return RopePlanner::wantsFinger(layer.getPlayer()->getPositionY(), layer.getSpeedY(),
                                    openingMiddle(layer));
}

}  // namespace

float openingMiddle(const std::vector<engine::Sprite*>& bars, const engine::Sprite& head) {
    const size_t pair = nextPair(bars, head);
    if (pair >= bars.size()) return windowMiddle();
    return 0.5f *
           (bars[pair]->getBoundingBox().getMinY() + bars[pair + 1]->getBoundingBox().getMaxY());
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

bool wantsFingerIntoNextBar(const Stage1Layer& layer) {
    const std::vector<engine::Sprite*>& bars = layer.getBars();
    const size_t pair = nextPair(bars, *layer.getPlayer());
    const float target = pair < bars.size() ? bars[pair]->getBoundingBox().getMinY() + kIntoBarDepth
                                            : windowMiddle();
    return RopePlanner::wantsFinger(layer.getPlayer()->getPositionY(), layer.getSpeedY(), target);
}

}  // namespace testsupport
