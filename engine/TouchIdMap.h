// The engine's small touch ids for a platform's finger or pointer ids, which may be any number:
// each finger that goes down takes the lowest free id from the first one up and keeps it while
// it is down, with the point where it last was (a cancel is reported there). Room for a fixed
// number of fingers, so touches allocate nothing; a finger beyond them is refused.
#pragma once

#include <cstdint>

#include "engine/Types.h"

namespace engine {

class TouchIdMap {
  public:
    // Both hands on the screen.
    static constexpr int kCapacity = 10;

    struct Finger {
        int64_t platformId = 0;
        int touchId = 0;
        Vec2 lastPoint;
    };

    explicit TouchIdMap(int firstTouchId) : firstTouchId_(firstTouchId) {}

    // The finger going down at `point`, with its new id; null when it is down already or every
    // place is taken.
    Finger* press(int64_t platformId, const Vec2& point);
    // The finger if it is down, else null.
    Finger* find(int64_t platformId);
    // Frees the finger's id; false when it was not down.
    bool release(int64_t platformId);
    void clear() { count_ = 0; }

    // The fingers down, in the order they went down.
    const Finger* begin() const { return fingers_; }
    const Finger* end() const { return fingers_ + count_; }
    int size() const { return count_; }

  private:
    bool isTaken(int touchId) const;

    int firstTouchId_;
    Finger fingers_[kCapacity];
    int count_ = 0;
};

}  // namespace engine
