/*
 * Scrolls a container node inside a fixed view by changing the container's position, which is the
 * content offset. A touch that begins in the view stops other motion and drags the container; its
 * release hands the last movement to update(), which glides and springs back frame by frame. Timed
 * offset changes also run in update() and take precedence over gliding. Drags, glides and offset
 * changes all end in moveContainer(), which reports them through onScrolled.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {
namespace {

constexpr float kDeceleration = 0.95f;  // velocity kept per frame while gliding
constexpr float kStopSpeed = 0.5f;      // points per frame under which gliding stops
constexpr float kSpringBack = 0.2f;     // share of the overshoot recovered per frame
constexpr float kOverscrollResistance = 0.5f;
constexpr float kAnimatedOffsetSeconds = 0.15f;

}  // namespace

ScrollView::ScrollView() = default;

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
    RefPtr<ScrollView> view(new ScrollView());
    if (!view->initWithViewSize(viewSize, container)) return nullptr;
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    // Calls the base version by name because this class's override would resize the container.
    Node::setContentSize(viewSize);
    if (!container) {
        RefPtr<Node> node = Node::create();
        node->setContentSize(viewSize);
        container = node.get();
        // Must happen inside this block: the local reference is what keeps the new node alive
        // until container_ holds it.
        setContainer(container);
    } else {
        setContainer(container);
    }
    listener_ = TouchListenerOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { touchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { touchEnded(t); };
    // A cancelled touch is treated as a release, so content left past an end still springs back.
    listener_->onTouchCancelled = [this](Touch* t) { touchEnded(t); };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null is ignored, so a container can be replaced but not taken away.
    if (!container || container == container_.get()) return;
    if (container_) removeChild(container_.get(), true);
    container_ = retainRef(container);
    // With the anchor at the bottom-left corner, position (0, 0) lines up the left and bottom
    // edges of content and view, as the offset bounds assume.
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0.f, 0.f));
    addChild(container);
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (!container_) {
        Node::setContentSize(size);
        return;
    }
    container_->setContentSize(size);
}

Size ScrollView::getContainerSize() const {
    return container_ ? container_->getContentSize() : Size();
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

// Uses the scaled content size. A view 100 high over content 300 high gives -200; at scale 0.5 the
// content is 150 high and gives -50. Content smaller than the view gives a positive value.
Vec2 ScrollView::minContainerOffset() const {
    Size content = getContainerSize();
    float sx = container_ ? container_->getScaleX() : 1.f,
          sy = container_ ? container_->getScaleY() : 1.f;
    return Vec2(viewSize_.width - content.width * sx, viewSize_.height - content.height * sy);
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0.f, 0.f);
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // Content smaller than the view rests at its top (vertical) or left (horizontal).
    float x = lo.x > hi.x ? hi.x : std::clamp(offset.x, lo.x, hi.x);
    // Content 60 high in a view of 100 has a lower bound of 40 and rests there, its top edge at
    // 100. The test also keeps std::clamp from getting a lower bound above the upper one, which is
    // undefined.
    float y = lo.y > hi.y ? lo.y : std::clamp(offset.y, lo.y, hi.y);
    return Vec2(x, y);
}

void ScrollView::moveContainer(const Vec2& offset) {
    if (!container_) return;
    container_->setPosition(offset);
    // Runs after the position is set, so the listener reads the new offset.
    if (onScrolled) onScrolled(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
        return;
    }
    gliding_ = false;
    animating_ = false;
    // With bounce on, an offset past an end is kept as given, and since gliding is off it stays
    // there until a drag or another offset change.
    moveContainer(bounceable_ ? offset : clampOffset(offset));
}

// Nothing moves until the next update(). A new call replaces a running animation and starts from
// where the container is now. The target is not clamped, even with bounce off.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    gliding_ = false;
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animElapsed_ = 0.f;
    animDuration_ = duration;
}

void ScrollView::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    unscheduleUpdate();
    // Forgets the touch, because touchBegan() refuses new ones while one is tracked.
    trackedTouch_ = nullptr;
    dragging_ = false;
    Layer::onExit();
}

bool ScrollView::viewRectContains(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool ScrollView::touchBegan(Touch* touch) {
    // One finger at a time: a second touch is refused until the first is released.
    if (!touchEnabled_ || trackedTouch_ || !isVisibleOnScreen() ||
        !viewRectContains(touch->getLocation()))
        return false;
    trackedTouch_ = touch;
    dragging_ = true;
    touchMoved_ = false;
    gliding_ = false;
    animating_ = false;
    velocity_ = Vec2();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (touch != trackedTouch_ || !container_) return;
    // Both points are converted to the view's space before subtracting, so the drag follows the
    // finger when the view is scaled or rotated.
    Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (direction_ == Direction::Vertical) delta.x = 0.f;
    if (direction_ == Direction::Horizontal) delta.y = 0.f;
    // Comes after the axis lock, so a purely sideways drag on a vertical view does not count as a
    // move.
    if (delta == Vec2()) return;
    touchMoved_ = true;
    Vec2 offset = getContentOffset();
    Vec2 target = offset + delta;
    Vec2 clamped = clampOffset(target);
    // With bounce on, half of the distance past the end is kept: a 20-point drag from the end
    // shows 10, and another 20 makes 30, which shows 15.
    if (!bounceable_) {
        target = clamped;
    } else if (target != clamped) {
        // Past an end the content follows the finger only partly.
        target = clamped + (target - clamped) * kOverscrollResistance;
        // The release speed must match how far the content moved, not the finger.
        delta = target - offset;
    }
    velocity_ = delta;
    moveContainer(target);
}

void ScrollView::touchEnded(Touch* touch) {
    if (touch != trackedTouch_) return;
    trackedTouch_ = nullptr;
    dragging_ = false;
    // Set even when there is no speed, since update() needs it to bring overshot content back.
    gliding_ = true;
}

void ScrollView::update(float dt) {
    if (!container_ || dragging_) return;
    if (animating_) {
        animElapsed_ += dt;
        // A zero duration gives 1 at once, which avoids the division and jumps to the target.
        float t = animDuration_ > 0.f ? std::min(1.f, animElapsed_ / animDuration_) : 1.f;
        moveContainer(animFrom_ + (animTo_ - animFrom_) * t);
        if (t >= 1.f) animating_ = false;
        return;
    }
    if (!gliding_) return;
    // The speed is in points per frame, so dt plays no part: 10 moves 10 points, then 9.5, then
    // 9.025.
    Vec2 offset = getContentOffset() + velocity_;
    velocity_ = velocity_ * kDeceleration;
    Vec2 clamped = clampOffset(offset);
    if (offset != clamped) {
        if (!bounceable_) {
            offset = clamped;
            velocity_ = Vec2();
        } else {
            // Past an end the speed drops to about a fifth, while a fifth of the overshoot is
            // recovered: 10 points over becomes 8.
            velocity_ = velocity_ * kSpringBack;
            offset = offset + (clamped - offset) * kSpringBack;
            // Shrinking by a share only approaches the end, so the last half point is snapped; the
            // stop test below needs the offset to lie within bounds.
            if ((clamped - offset).length() < kStopSpeed) offset = clamped;
        }
    }
    moveContainer(offset);
    if (velocity_.length() < kStopSpeed && offset == clampOffset(offset)) {
        gliding_ = false;
        velocity_ = Vec2();
    }
}

void ScrollView::visitChildren(DrawContext& context, const Affine& nodeToWorld,
                               const Color3B& displayedColor, uint8_t displayedOpacity) {
    if (!clipping_) {
        Layer::visitChildren(context, nodeToWorld, displayedColor, displayedOpacity);
        return;
    }
    // Only the children are clipped, and the pop must follow on this path or the clip would stay
    // on for later drawing.
    context.pushClip(nodeToWorld, Rect(0, 0, viewSize_.width, viewSize_.height));
    Layer::visitChildren(context, nodeToWorld, displayedColor, displayedOpacity);
    context.popClip();
}

}  // namespace engine
