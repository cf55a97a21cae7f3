/*
 * Keeps a tree of nodes and carries transforms, life-cycle calls and drawing through it. The child
 * list holds counted references sorted by z-order, while the link back to the parent is a bare
 * pointer. Adding to a running parent sends the enter calls; detaching a running child sends the
 * exit calls before the link is cut. Geometry setters only mark the local matrix stale, and it is
 * rebuilt on the next request. Scheduling and actions are forwarded to services reached through
 * the Director.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// Neither counter is locked, so nodes must be created, added and destroyed on a single thread.
int liveNodes = 0;
uint32_t nextArrival = 0;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.f;

uint8_t multiply(uint8_t a, uint8_t b) {
    // Adding 127 rounds to the nearest step: 128 * 127 / 255 is 63.75 and gives 64. A factor of
    // 255 leaves the other value unchanged.
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

RefPtr<Node> Node::create() {
    return makeRef<Node>();
}

Node::Node() {
    ++liveNodes;
}

// Drops this node's entries in the Director's services, which must not refer to a dead node.
// Children kept alive by other references lose their parent pointer, which would otherwise dangle.
// No exit hooks run here.
Node::~Node() {
    --liveNodes;
    Director& director = Director::getInstance();
    director.getScheduler().unscheduleAll(this);
    director.getActionManager().removeAllActionsFromTarget(this);
    director.getEventDispatcher().removeListenersForNode(this);
    for (auto& child : children_) child->parent_ = nullptr;
}

int Node::getLiveNodeCount() {
    return liveNodes;
}

// ---- Tree ----

void Node::addChild(Node* child) {
    // Goes straight to the three-argument overload, which is virtual, so a subclass can check
    // additions by overriding that one. A null child is passed on and caught there.
    addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child && "addChild: null child");
    if (!child) return;
    assert(!child->parent_ && "addChild: the child already has a parent");
    if (child->parent_) return;
    child->tag_ = tag;
    // The child is linked in both directions before onEnter, so its hooks can already reach the
    // parent and siblings.
    insertChild(child, localZOrder);
    child->parent_ = this;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextArrival;
    // The search needs a sorted list and places the child after those of equal z-order: adding 0
    // to 0, 0, 1 inserts at index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                                [](int z, const RefPtr<Node>& n) { return z < n->localZOrder_; });
    children_.insert(pos, RefPtr<Node>(child));
}

// Looks at direct children only, in drawing order, so the first one wins when tags repeat.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

// The parent may hold the last reference, so this node can be gone when the call returns.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// The size is read afresh on each pass because exit hooks may change the list; a child added by a
// hook is removed as well.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // alive until this call returns
    // The exit hooks and the clean-up run while the child is still in the list with its parent
    // set, so they can reach the rest of the tree.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The hooks may have changed the list: find the child again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& n) { return n == child; });
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const RefPtr<Node>& n) { return n.get() == child; });
    if (it == children_.end()) return;
    // Holds the child between erase and insert, when the list's own reference is gone. The child
    // goes behind others of its z-order: with A and B both at 0, reordering A to 0 gives B, A. No
    // enter or exit hooks run.
    RefPtr<Node> keep = *it;
    children_.erase(it);
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Writing the field directly would leave the parent's list unsorted and break the binary
        // search in insertChild.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

// ---- Geometry ----

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor offset in points is a fraction of the size, so a new size shifts the matrix too.
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// The result is cached in mutable fields, so even this const call may write to the node. The
// returned reference is to that cache, whose contents change at the next rebuild.
const Affine& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        Vec2 anchor = getAnchorPointInPoints();
        Vec2 origin = position_;
        // For a 100 x 50 node with anchor (0.5, 0.5) at (10, 20), unscaled and unrotated, the
        // translation is (-40, -5). With the flag set, the anchor is added first and cancels out,
        // giving (10, 20).
        if (ignoreAnchorForPosition_) origin += anchor;
        float radians = rotation_ * kDegreesToRadians;
        float c = std::cos(radians), s = std::sin(radians);
        if (rotation_ == 0.f) {
            c = 1.f;
            s = 0.f;
        }
        // Clockwise rotation with y up: x' = x cos + y sin, y' = -x sin + y cos.
        Affine t;
        t.a = c * scaleX_;
        t.b = -s * scaleX_;
        t.c = s * scaleY_;
        t.d = c * scaleY_;
        t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // concat applies its argument first, so each parent's step comes after the node's own. The
    // product is not cached, so the cost grows with the depth in the tree.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

// Needs a non-zero scale on this node and its ancestors, as a flattened matrix has no inverse.
Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height),
                         getNodeToParentTransform());
}

// ---- Colour ----

Color3B Node::getDisplayedColor() const {
    Color3B c = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_)
        c = Color3B(multiply(c.r, p->color_.r), multiply(c.g, p->color_.g),
                    multiply(c.b, p->color_.b));
    return c;
}

uint8_t Node::getDisplayedOpacity() const {
    uint8_t o = opacity_;
    // The climb ends at the first ancestor that does not cascade. Opacity 255 under two cascading
    // ancestors at 128 gives 64; if the nearer one does not cascade, it stays 255 whatever the
    // farther one does.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_)
        o = multiply(o, p->opacity_);
    return o;
}

// ---- Life cycle ----

void Node::onEnter() {
    // Set before the children are visited, so a child added by a hook gets its onEnter from
    // addChild and, not being in the copy, is not entered again here. The copy also keeps children
    // alive, and the parent check skips those removed meanwhile.
    running_ = true;
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExit();
    // Cleared last, so the children leave while this node still counts as running, the mirror of
    // onEnter.
    running_ = false;
}

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    // Tests the visible flags and the running state only; a transparent node or one outside the
    // screen area still passes.
    return running_;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children = children_;
    for (auto& child : children) child->cleanup();
}

// ---- Scheduling ----

void Node::scheduleUpdate() {
    Director::getInstance().getScheduler().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Director::getInstance().getScheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::getInstance().getScheduler().schedule(this, std::move(callback), interval, key,
                                                    false);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance().getScheduler().schedule(this, std::move(callback), delay, key, true);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}

// ---- Actions ----

Action* Node::runAction(const RefPtr<Action>& action) {
    assert(action && "runAction: null action");
    if (!action) return nullptr;
    Director::getInstance().getActionManager().addAction(action, this);
    // The returned pointer carries no reference, so a caller that wants to keep the action needs
    // its own RefPtr.
    return action.get();
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance().getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    // Only sets a flag on this node. Nothing is unregistered, so resume() has no entries to
    // restore.
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// ---- Drawing ----

void Node::visit(DrawContext& context, const Affine& parentToWorld, const Color3B& parentColor,
                 uint8_t parentOpacity, bool parentCascadesColor, bool parentCascadesOpacity) {
    // Returning here skips the children too, so hiding a node hides its whole subtree.
    if (!visible_) return;
    Affine nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    Color3B color = color_;
    if (parentCascadesColor)
        color = Color3B(multiply(color.r, parentColor.r), multiply(color.g, parentColor.g),
                        multiply(color.b, parentColor.b));
    uint8_t opacity = parentCascadesOpacity ? multiply(opacity_, parentOpacity) : opacity_;
    visitChildren(context, nodeToWorld, color, opacity);
}

void Node::visitChildren(DrawContext& context, const Affine& nodeToWorld,
                         const Color3B& displayedColor, uint8_t displayedOpacity) {
    // Children at -1 are drawn first, then the node's own content, then children at 0 and above,
    // so later ones cover earlier ones.
    drawChildren(context, nodeToWorld, displayedColor, displayedOpacity, true);
    draw(context, nodeToWorld, Color4B(displayedColor, displayedOpacity));
    drawChildren(context, nodeToWorld, displayedColor, displayedOpacity, false);
}

void Node::drawChildren(DrawContext& context, const Affine& nodeToWorld,
                        const Color3B& displayedColor, uint8_t displayedOpacity, bool negativeZ) {
    // What a child passes on depends on whether this node cascades; an uncascaded parent passes
    // white and opaque.
    Color3B passColor = cascadeColor_ ? displayedColor : Color3B::white();
    uint8_t passOpacity = cascadeOpacity_ ? displayedOpacity : 255;
    // Walks the live list and not a copy, so a draw override must not add, remove or reorder
    // children of this node.
    for (const auto& child : children_) {
        bool isNegative = child->localZOrder_ < 0;
        if (isNegative != negativeZ) continue;
        child->visit(context, nodeToWorld, passColor, passOpacity, cascadeColor_, cascadeOpacity_);
    }
}

void Node::draw(DrawContext&, const Affine&, const Color4B&) {}

}  // namespace engine
