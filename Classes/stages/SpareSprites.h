// Obstacle sprites that have left the layer, kept to stand in for the next ones of their kind,
// so that a course at steady state stops allocating sprites for its waves.
#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Sprite.h"

// Puts a sprite's node state back to that of a fresh sprite: no actions, not paused, visible,
// unturned, unscaled, centred anchor, white and opaque, at the origin.
void resetSpriteState(engine::Sprite& sprite);

template <class SpriteType>
class SpareSprites {
  public:
    // Removes the sprite from its parent, with clean-up, and keeps it.
    void putAway(SpriteType* sprite) {
        if (!sprite) return;
        engine::RefPtr<SpriteType> kept(sprite);
        sprite->removeFromParent(true);
        spares.push_back(kept);
    }
    // A kept sprite, reset, or null when none is kept.
    engine::RefPtr<SpriteType> take() {
        if (spares.empty()) return nullptr;
        engine::RefPtr<SpriteType> sprite = spares.back();
        spares.pop_back();
        resetSpriteState(*sprite);
        return sprite;
    }
    size_t size() const { return spares.size(); }

  private:
    std::vector<engine::RefPtr<SpriteType>> spares;
};

// A spare sprite showing `frame`, or a new one; null (logged) without a frame.
engine::RefPtr<engine::Sprite> takeOrMakeSprite(SpareSprites<engine::Sprite>& spares,
                                                engine::SpriteFrame* frame);
