// The fingers of a pilot that plays the app from its frame hook: every touch goes to the director
// and is written down as a replay-script line ("@12 down 160.00 240.00 0"), so that the run can
// be replayed from the script. Points are rounded as the line writes them, so a replay touches
// the same places.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Touch.h"
#include "engine/Types.h"

namespace engine {
class Node;
}

namespace testsupport {

class RecordedFingers {
  public:
    static constexpr int kTapFinger = 0;
    static constexpr int kSteeringFinger = 7;

    // The lines are kept, for lines().
    RecordedFingers() = default;
    // Each line goes to `script` as it is made and none is kept, so a long play does not grow
    // in memory. The file stays the caller's.
    explicit RecordedFingers(std::FILE* script) : script_(script) {}

    // Lifts the finger of last frame's tap; true when it did, and the frame is spent on it.
    bool liftTap(uint64_t frame);
    // After a tap the pilot waits for the screen it opened to settle.
    bool settling(uint64_t frame) const { return frame < waitUntil_; }

    // A one-frame tap at `at`; nothing more is done for `settle` frames.
    void tap(uint64_t frame, const engine::Vec2& at, uint64_t settle);
    // The same on the middle of `node`.
    void tapOn(uint64_t frame, const engine::Node* node, uint64_t settle);
    // Holds or lifts the steering finger at the window's centre, touching only on a change.
    void steer(uint64_t frame, bool down);
    void letGo(uint64_t frame) { steer(frame, false); }

    // A script line other than a touch ("screenshot x.png", "video finish", ...).
    void record(uint64_t frame, const std::string& command);
    const std::vector<std::string>& lines() const { return lines_; }

    static engine::Vec2 windowCentre();
    // The middle of `node`, in the window: where a player's finger lands on it.
    static engine::Vec2 middleOf(const engine::Node* node);

  private:
    void touch(uint64_t frame, engine::TouchPhase phase, const engine::Vec2& at, int id);

    static constexpr uint64_t kNever = ~uint64_t{0};
    std::FILE* script_ = nullptr;
    uint64_t waitUntil_ = 0;
    uint64_t releaseAt_ = kNever;
    engine::Vec2 releasePoint_;
    bool steering_ = false;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
