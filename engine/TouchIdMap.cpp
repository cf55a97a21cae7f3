/*
 * Keeps the fingers that are down packed at the front of a fixed array, in press order, and finds
 * them by linear scan.
 */
#include "engine/TouchIdMap.h"

namespace engine {

TouchIdMap::Finger* TouchIdMap::press(int64_t platformId, const Vec2& point) {
    if (count_ == kCapacity || find(platformId)) return nullptr;
    // With a first id of 0 and ids 0 and 2 down, this stops at 1.
    int touchId = firstTouchId_;
    while (isTaken(touchId)) ++touchId;
    Finger& finger = fingers_[count_++];
    finger = Finger{platformId, touchId, point};
    return &finger;
}

TouchIdMap::Finger* TouchIdMap::find(int64_t platformId) {
    for (int i = 0; i < count_; ++i)
        if (fingers_[i].platformId == platformId) return &fingers_[i];
    return nullptr;
}

// Later entries move down one place, so a Finger pointer obtained earlier may then name another
// finger.
bool TouchIdMap::release(int64_t platformId) {
    Finger* finger = find(platformId);
    if (!finger) return false;
    // Shifted down, so the rest keep the order they went down in.
    for (Finger* next = finger + 1; next != fingers_ + count_; ++finger, ++next) *finger = *next;
    --count_;
    return true;
}

bool TouchIdMap::isTaken(int touchId) const {
    for (int i = 0; i < count_; ++i)
        if (fingers_[i].touchId == touchId) return true;
    return false;
}

}  // namespace engine
