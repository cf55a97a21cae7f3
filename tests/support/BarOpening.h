// Where a bot flies on a layer whose bars stand in pairs, upper then lower (stage 1's and the
// tutorial's): the middle of the opening of the first pair that the head has not yet left.
#pragma once

#include <vector>

namespace engine {
class Sprite;
}
class Stage1Layer;
class TutorialLayer;

namespace testsupport {

// The middle of the next opening among `bars` for `head`; the window's middle when no pair is
// left ahead.
float openingMiddle(const std::vector<engine::Sprite*>& bars, const engine::Sprite& head);
float openingMiddle(const Stage1Layer& layer);
float openingMiddle(const TutorialLayer& layer);

// Whether the finger should be down this frame to fly through the middle of the next opening.
bool wantsFingerThroughOpening(const Stage1Layer& layer);
bool wantsFingerThroughOpening(const TutorialLayer& layer);
// The same, flying into the next upper bar instead, a little above its lower edge.
bool wantsFingerIntoNextBar(const Stage1Layer& layer);

}  // namespace testsupport
