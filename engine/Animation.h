// Frame animation: a list of sprite frames shown one after another on a sprite.
#pragma once

#include <vector>

#include "engine/Action.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
  public:
    static RefPtr<Animation> create(const std::vector<RefPtr<SpriteFrame>>& frames,
                                    float delayPerFrame, unsigned loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    // Frames x delay x loops.
    float getDuration() const;

  private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a Sprite target; other targets are left alone.
class Animate : public IntervalAction {
  public:
    static RefPtr<Animate> create(const RefPtr<Animation>& animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

  private:
    explicit Animate(const RefPtr<Animation>& animation)
        : IntervalAction(animation->getDuration()), animation_(animation) {}
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shownIndex_ = -1;
};

}  // namespace engine
