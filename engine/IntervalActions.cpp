/*
 * Animates a node's properties between a start and an end value. startWithTarget records the
 * node's current state and must run before update; starting again begins from wherever the node is
 * then. update takes progress t, with 1 as the end, and works out each value from the recorded
 * start instead of adding to the previous frame, so rounding errors do not build up.
 */
#include "engine/IntervalActions.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {
namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // Rounds to the nearest step instead of cutting off: halfway from 0 to 255 is 127.5, stored as
    // 128. Keep t within 0 to 1, as a result outside the byte range would wrap.
    return static_cast<uint8_t>(
        std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

}  // namespace

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Progress past 1 is held at the end point, so the node does not overshoot.
    target_->setPosition(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    // Skips MoveTo's own start step, which would work out the distance to the unused end point
    // instead of taking the requested offset.
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = by_;
}

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Lands exactly on the end point with no lift left over.
    if (t >= 1.f) {
        target_->setPosition(start_ + delta_);
        return;
    }
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) peaks at 1 halfway.
    // With 2 jumps and height 100, t = 0.25 gives frac 0.5 and lift 100; t = 0.5 gives frac 0 and
    // the node is back on the line.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.f);
    float lift = height_ * 4.f * frac * (1.f - frac);
    target_->setPosition(Vec2(start_.x + delta_.x * t, start_.y + delta_.y * t + lift));
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start position that JumpBy has just recorded.
    delta_ = end_ - start_;
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scale, scale));
}
RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, scale, scale));
}
RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end depends on the scale at this start: a factor of 1.5 takes 2 to 3, and a second run
    // takes 3 to 4.5.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    // fmod keeps the difference within one turn either way, so a single correction below is
    // enough. From 350 to 10 the difference is -340, which becomes +20; the node ends at 370, the
    // same direction as 10.
    delta_ = std::fmod(end_ - start_, 360.f);
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Not reduced to one turn, so a turn of 720 degrees really goes round twice.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}
RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}
RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return RefPtr<TintTo>(new TintTo(duration, Color3B(r, g, b)));
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                                  lerpByte(start_.b, end_.b, t)));
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

}  // namespace engine
