// The rope a head leaves behind: a row of segments laid from the left edge at the start, then one
// segment for every frame the head reaches a new furthest x, stretched to meet the last one and
// turned by the climb speed; segments that fall far enough behind the head are dropped, oldest
// first. The head never passes kHeadLineRatio of the window width: its layer scrolls instead, and
// the same share tells how far behind the head a thing has left the screen.
//
// The layer given to init is the segments' parent and owner; the rope keeps the last segment
// dropped for the next one laid.
#pragma once

#include <functional>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "game/RingQueue.h"

class Rope {
  public:
    static constexpr const char* kFrameName = "main_rope.png";
    // Share of the window width the head stays behind, by scrolling its layer.
    static constexpr float kHeadLineRatio = 0.425f;
    static constexpr float kDefaultRemoveMargin = 5.f;

    // The distance behind the head past which a segment or an obstacle is off the screen.
    static float removeDistance(float windowWidth, float margin) {
        return windowWidth * kHeadLineRatio + margin;
    }
    // Scrolls the layer left just enough that the head is not past the head line.
    static void scrollToHead(engine::Node& layer, float headX, float windowWidth);

    // Segments show the rope frame in the colour and join the layer at z-order and tag
    // `segmentTag` (the starting row at `startRowTag`). `onLaid`, when set, runs on every
    // segment as it joins. False when the frame is missing or has no size.
    bool init(engine::Node* layer, const engine::Color3B& color, int segmentTag, int startRowTag,
              std::function<void(engine::Sprite&)> onLaid = nullptr);
    // A loose segment in the rope's look, for the head itself.
    engine::RefPtr<engine::Sprite> makeSegment() const;

    // The starting row along the head's height, from x 0 to nine segments past the head, each
    // overlapping the last by half a point. The head's position is where the next segment
    // stretches from.
    void layStartRow(const engine::Sprite& head);
    // Lays a segment at the head when it has reached a new furthest x.
    void follow(const engine::Vec2& head, float speedY);
    // Drops every segment more than `distance` behind the head, oldest first.
    void dropBehind(float headX, float distance);
    // The death fall of every segment, oldest first, then of the head: each swells, drops in an
    // arc off the bottom of a window `windowHeight` tall and fades. Four random draws each.
    void fall(engine::Node& head, float windowHeight) const;

    // Oldest first.
    const RingQueue<engine::Sprite*>& segments() const { return segments_; }

  private:
    static void runFall(engine::Node& node, float windowHeight);
    void lay(const engine::Vec2& position, float speedY);
    engine::RefPtr<engine::Sprite> takeSegment();

    engine::Node* layer_ = nullptr;
    engine::RefPtr<engine::SpriteFrame> frame_;
    engine::Color3B color_;
    int segmentTag_ = 0;
    int startRowTag_ = 0;
    std::function<void(engine::Sprite&)> onLaid_;
    RingQueue<engine::Sprite*> segments_;
    engine::RefPtr<engine::Sprite> spare_;
    float furthestX_ = 0.f;
    engine::Vec2 lastPosition_;
};
