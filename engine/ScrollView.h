// A clipped viewport over a moving container node. Dragging moves the container; after release
// it glides on (inertia) and, past an end, springs back (bounce). It claims touches that begin
// inside the viewport and does not swallow them, so a non-swallowing menu inside still sees them.
#pragma once

#include <functional>

#include "engine/Layer.h"
#include "engine/TouchListener.h"

namespace engine {

class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    // The container defaults to an empty node; its content size is the scrollable area.
    static RefPtr<ScrollView> create(const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ScrollView();

    Node* getContainer() const { return container_.get(); }
    void setContainer(Node* container);
    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    Direction getDirection() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isClippingToBounds() const { return clipping_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    // Sets the container's size (the scrollable content); the scroll view's own size is its
    // view size.
    void setContentSize(const Size& size) override;
    Size getContainerSize() const;

    // The container's position in the viewport.
    Vec2 getContentOffset() const;
    // `animated` glides there over a short time.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    // Bounds of the container's position: the content's bottom edge at the viewport's bottom at
    // most (min), its top edge at the viewport's top at least (max).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }

    // Called whenever the container moves.
    std::function<void(ScrollView*)> onScrolled;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  protected:
    void visitChildren(DrawContext& context, const Affine& nodeToWorld,
                       const Color3B& displayedColor, uint8_t displayedOpacity) override;

  private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    bool viewRectContains(const Vec2& worldPoint) const;
    Vec2 clampOffset(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);

    RefPtr<Node> container_;
    Size viewSize_;
    Direction direction_ = Direction::Vertical;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool touchEnabled_ = true;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Touch* trackedTouch_ = nullptr;
    Vec2 velocity_;           // points per frame after a release
    bool gliding_ = false;    // inertia or spring-back in progress
    bool animating_ = false;  // setContentOffset(..., true) in progress
    Vec2 animFrom_, animTo_;
    float animElapsed_ = 0.f, animDuration_ = 0.f;
    RefPtr<TouchListenerOneByOne> listener_;
};

}  // namespace engine
