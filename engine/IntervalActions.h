// Interval actions on a node's position, scale, rotation, opacity and colour.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// Moves in a straight line to a fixed point. Each update sets the whole position, so two position
// actions running on one node overwrite each other.
class MoveTo : public IntervalAction {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float duration, const Vec2& end) : IntervalAction(duration), end_(end) {}
    Vec2 start_;
    Vec2 end_;
    // Full distance from start to end, filled in by startWithTarget.
    Vec2 delta_;
};

// Moves by an offset from wherever the node is at the start. It shares MoveTo's update and differs
// only in where the distance comes from.
class MoveBy : public MoveTo {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;

  private:
    MoveBy(float duration, const Vec2& delta) : MoveTo(duration, Vec2()), by_(delta) {}
    // The requested offset, copied into delta_ at each start so the action can run again.
    Vec2 by_;
};

// Moves along a straight line while adding equal parabolic hops in y. The height is measured from
// that line, not from the starting point.
class JumpBy : public IntervalAction {
  public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    // A jump count below 1 becomes 1, so there is at least one hop.
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : IntervalAction(duration), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1) {}
    Vec2 start_;
    Vec2 delta_;
    float height_;
    int jumps_;
};

// Hops to a fixed point. The offset handed to JumpBy is zero until startWithTarget works out the
// real one.
class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

  private:
    JumpTo(float duration, const Vec2& end, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), end_(end) {}
    Vec2 end_;
};

// Scales each axis on its own to a fixed value; the single-factor create uses the same value for
// both.
class ScaleTo : public IntervalAction {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1.f, startY_ = 1.f;
    float endX_, endY_;
};

// Multiplies the scale the node has at the start, so a factor of 1 leaves that axis alone. The end
// values given to ScaleTo here are replaced at each start.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

// Turns the short way round to the angle (degrees, clockwise).
class RotateTo : public IntervalAction {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    RotateTo(float duration, float end) : IntervalAction(duration), end_(end) {}
    // The node's angle with whole turns removed, so the first update may set a different number
    // for the same direction.
    float start_ = 0.f;
    float end_;
    // Signed turn, between -180 and 180 once started.
    float delta_ = 0.f;
};

// Turns by the full amount and in the direction of its sign, unlike RotateTo, which picks the
// shorter way.
class RotateBy : public IntervalAction {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float duration, float delta) : IntervalAction(duration), delta_(delta) {}
    float start_ = 0.f;
    float delta_;
};

// Fades from the node's opacity at the start to a fixed value, where 0 is transparent and 255
// opaque. FadeIn and FadeOut only fix the end value.
class FadeTo : public IntervalAction {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t end) : IntervalAction(duration), end_(end) {}
    uint8_t start_ = 255;
    uint8_t end_;
};

// From the current opacity to fully opaque.
class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);

  private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// From the current opacity to fully transparent.
class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);

  private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Blends red, green and blue separately from the node's colour at the start; opacity is left to
// the fade actions.
class TintTo : public IntervalAction {
  public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    TintTo(float duration, const Color3B& end) : IntervalAction(duration), end_(end) {}
    Color3B start_;
    Color3B end_;
};

// Lets its duration pass without changing the node, which is why update is empty.
class DelayTime : public IntervalAction {
  public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}

  private:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
};

}  // namespace engine
