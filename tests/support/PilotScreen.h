// The front of a pilot that plays the app from the runner's frame hook as a person would.
#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

namespace testsupport {

class RecordedFingers;

// The screen the pilot acts on this frame, or null. Null while the fingers lift last frame's tap
// or wait for the screen a tap opened, while a transition runs, and on the title, whose play
// button is tapped here (then `settle` frames are waited).
engine::Scene* screenToPlay(RecordedFingers& fingers, uint64_t frame, uint64_t settle);

}  // namespace testsupport
