// Shows part of a sprite by a percentage: as a bar growing from its midpoint along its change
// rate, or as a radial sweep clockwise from twelve o'clock around its midpoint.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    static RefPtr<ProgressTimer> create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    // 0 to 100; values outside are clamped.
    float getPercentage() const { return percentage_; }
    void setPercentage(float percentage);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    // Bar only: (1, 0) grows horizontally, (0, 1) vertically.
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }

    void draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) override;
    ProgressTimer() = default;

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
};

// Moves a progress timer's percentage from one value to another.
class ProgressFromTo : public IntervalAction {
  public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;

  private:
    ProgressFromTo(float duration, float from, float to)
        : IntervalAction(duration), from_(from), to_(to) {}
    float from_, to_;
};

class ProgressTo : public IntervalAction {
  public:
    static RefPtr<ProgressTo> create(float duration, float toPercentage);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ProgressTo(float duration, float to) : IntervalAction(duration), to_(to) {}
    float from_ = 0.f, to_;
};

}  // namespace engine
