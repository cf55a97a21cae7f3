#include "game/Rope.h"

#include <utility>

#include "RandomInt.h"
#include "engine/CompositeActions.h"
#include "engine/IntervalActions.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr int kStartRowExtraSegments = 9;
constexpr float kStartRowOverlap = 0.5f;
constexpr float kStretch = 1.1f;
constexpr float kTurnFactor = 97.344f;
constexpr uint8_t kOpaque = 255;
// About 70 segments in portrait and 105 in landscape; room for both before any growth.
constexpr size_t kCapacity = 128;

// The death fall: a swell and back, a jump down past the window's bottom, a fade.
constexpr float kSwellBase = 1.2f;
constexpr float kSwellStep = 0.02f;
constexpr float kSwellUpSeconds = 0.5f;
constexpr float kSwellDownSeconds = 0.75f;
constexpr float kFallSecondsBase = 1.4f;
constexpr float kFallSecondsStep = 0.05f;
constexpr float kFallDriftStep = 5.f;
constexpr float kFallHeightBase = 0.1f;
constexpr float kFallHeightStep = 0.05f;
constexpr float kFadeWaitSeconds = 0.5f;
constexpr float kFadeSeconds = 0.75f;
constexpr int kMaxSteps = 10;
}  // namespace

void Rope::scrollToHead(engine::Node& layer, float headX, float windowWidth) {
    const float line = windowWidth * kHeadLineRatio - layer.getPositionX();
    const float over = headX - line;
    if (over > 0.f) layer.setPositionX(layer.getPositionX() - over);
}

bool Rope::init(engine::Node* layer, const engine::Color3B& color, int segmentTag, int startRowTag,
                std::function<void(engine::Sprite&)> onLaid) {
    layer_ = layer;
    color_ = color;
    segmentTag_ = segmentTag;
    startRowTag_ = startRowTag;
    onLaid_ = std::move(onLaid);
    frame_ = engine::RefPtr<engine::SpriteFrame>(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kFrameName));
    // Segments are stretched by their height: a frame without a size cannot make a rope.
    if (!layer_ || !frame_ || frame_->getOriginalSize().width <= 0.f ||
        frame_->getOriginalSize().height <= 0.f) {
        frame_ = nullptr;
        return false;
    }
    segments_.reserve(kCapacity);
    return true;
}

engine::RefPtr<engine::Sprite> Rope::makeSegment() const {
    if (!frame_) return nullptr;
    engine::RefPtr<engine::Sprite> segment = engine::Sprite::createWithSpriteFrame(frame_.get());
    if (segment) segment->setColor(color_);
    return segment;
}

void Rope::layStartRow(const engine::Sprite& head) {
    lastPosition_ = head.getPosition();
    const int count = static_cast<int>(head.getPositionX() / head.getBoundingBox().size.width) +
                      kStartRowExtraSegments;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<engine::Sprite> segment = makeSegment();
        if (!segment) return;
        const float width = segment->getBoundingBox().size.width;
        const float x = static_cast<float>(i) * width - static_cast<float>(i) * kStartRowOverlap;
        segment->setPosition(x, head.getPositionY());
        layer_->addChild(segment.get(), startRowTag_, startRowTag_);
        segments_.push_back(segment.get());
        if (onLaid_) onLaid_(*segment);
    }
}

void Rope::follow(const engine::Vec2& head, float speedY) {
    if (head.x < furthestX_) return;
    furthestX_ = head.x;
    lay(head, speedY);
}

engine::RefPtr<engine::Sprite> Rope::takeSegment() {
    if (!spare_) return makeSegment();
    engine::RefPtr<engine::Sprite> segment = std::move(spare_);
    segment->setColor(color_);
    segment->setOpacity(kOpaque);
    segment->setScaleX(1.f);
    return segment;
}

void Rope::lay(const engine::Vec2& position, float speedY) {
    engine::RefPtr<engine::Sprite> segment = takeSegment();
    if (!segment) return;
    segment->setPosition(position);
    const float height = segment->getContentSize().height;
    segment->setScaleY(position.distance(lastPosition_) / height * kStretch);
    // A segment laid in level flight (a speed of exactly 0) is left unturned: squeezed along y,
    // it then lies along the level path. Any other speed takes the plain quotient.
    segment->setRotation(speedY == 0.f ? 0.f : kTurnFactor / speedY);
    lastPosition_ = segment->getPosition();
    layer_->addChild(segment.get(), segmentTag_, segmentTag_);
    segments_.push_back(segment.get());
    if (onLaid_) onLaid_(*segment);
}

void Rope::dropBehind(float headX, float distance) {
    // In steady play exactly one goes per frame; the starting row, spaced wider than a frame's
    // travel, holds back the segments laid behind it until its last one clears, and they then go
    // together rather than trail off the screen for the rest of the run.
    while (!segments_.empty() && headX - segments_.front()->getPositionX() > distance) {
        engine::Sprite* oldest = segments_.front();
        spare_ = engine::RefPtr<engine::Sprite>(oldest);
        segments_.pop_front();
        oldest->removeFromParent(true);
    }
}

void Rope::fall(engine::Node& head, float windowHeight) const {
    for (engine::Sprite* segment : segments_) runFall(*segment, windowHeight);
    runFall(head, windowHeight);
}

void Rope::runFall(engine::Node& node, float windowHeight) {
    const float swell = kSwellBase + kSwellStep * randomSteps(0, kMaxSteps);
    const float r1 = randomSteps(0, kMaxSteps);
    const float r2 = randomSteps(0, kMaxSteps);
    const float r3 = randomSteps(0, kMaxSteps);
    node.runAction(engine::Sequence::create({engine::ScaleTo::create(kSwellUpSeconds, swell),
                                             engine::ScaleTo::create(kSwellDownSeconds, 1.f)}));
    node.runAction(engine::JumpBy::create(
        kFallSecondsBase + kFallSecondsStep * r1, engine::Vec2(kFallDriftStep * r2, -windowHeight),
        windowHeight * (kFallHeightBase + kFallHeightStep * r3), 1));
    node.runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFadeWaitSeconds), engine::FadeOut::create(kFadeSeconds)}));
}
