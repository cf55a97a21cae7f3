// The obstacles of one kind on a course, oldest first, and the ones that went, kept to stand in
// for the next: a course adds at the back and recycles from the front once the oldest has left
// the screen behind the head.
#pragma once

#include <cstddef>

#include "game/RingQueue.h"
#include "stages/SpareSprites.h"

// Which x of an obstacle says how far behind the head it lies.
enum class ObstacleMark { Position, RightEdge };

template <class SpriteType>
class ObstacleQueue {
  public:
    void push_back(SpriteType* obstacle) { live.push_back(obstacle); }
    void reserve(size_t capacity) { live.reserve(capacity); }

    // Puts the oldest obstacle away (off its parent, kept as a spare) when its mark lies more
    // than `distance` behind headX: at most one a call. Answers the one put away, or null.
    SpriteType* recycleOldestPast(float headX, float distance, ObstacleMark mark) {
        if (live.empty()) return nullptr;
        SpriteType* oldest = live.front();
        const float x = mark == ObstacleMark::Position ? oldest->getPositionX()
                                                       : oldest->getBoundingBox().getMaxX();
        if (headX - x <= distance) return nullptr;
        live.pop_front();
        spareSprites.putAway(oldest);
        return oldest;
    }

    // A kept obstacle, reset, or null.
    engine::RefPtr<SpriteType> takeSpare() { return spareSprites.take(); }
    SpareSprites<SpriteType>& spares() { return spareSprites; }

    // Oldest first.
    const RingQueue<SpriteType*>& items() const { return live; }
    size_t size() const { return live.size(); }
    bool empty() const { return live.empty(); }
    SpriteType* operator[](size_t index) const { return live[index]; }
    typename RingQueue<SpriteType*>::const_iterator begin() const { return live.begin(); }
    typename RingQueue<SpriteType*>::const_iterator end() const { return live.end(); }

  private:
    RingQueue<SpriteType*> live;
    SpareSprites<SpriteType> spareSprites;
};
