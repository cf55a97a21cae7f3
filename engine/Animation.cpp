/*
 * Plays a list of frames by turning an action's progress into a frame index. Animate takes its
 * length from the animation when constructed, notes the sprite's frame at start, and during play
 * sets a frame only when the index changes.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Sprite.h"

namespace engine {

RefPtr<Animation> Animation::create(const std::vector<RefPtr<SpriteFrame>>& frames,
                                    float delayPerFrame, unsigned loops) {
    RefPtr<Animation> animation(new Animation());
    // Null frames are dropped and so add nothing to the duration.
    for (const auto& f : frames)
        if (f) animation->frames_.push_back(f);
    animation->delay_ = delayPerFrame;
    animation->loops_ = loops;
    return animation;
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(loops_);
}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    if (!animation) return nullptr;
    return RefPtr<Animate>(new Animate(animation));
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Forgets the last index, so a restart sets its first frame even if that index was already
    // shown.
    shownIndex_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = retainRef(sprite ? sprite->getSpriteFrame() : nullptr);
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const auto count = static_cast<int>(frames.size());
    int index;
    if (t >= 1.f) {
        // At the end fmod would wrap to 0 and show the first frame again.
        index = count - 1;
    } else {
        // Frame i of a loop shows from i/count of that loop on.
        float inLoop = std::fmod(t * static_cast<float>(animation_->getLoops()), 1.f);
        // With 4 frames, 2 loops and t = 0.625, inLoop is 0.25 and the index 1. The small addend
        // keeps a product just under a whole number from showing the previous frame.
        index = static_cast<int>(std::floor(inLoop * static_cast<float>(count) + 1e-4f));
        if (index >= count) index = count - 1;
    }
    if (index != shownIndex_) {
        sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
        shownIndex_ = index;
    }
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_))
            sprite->setSpriteFrame(originalFrame_.get());
    }
    IntervalAction::stop();
}

}  // namespace engine
