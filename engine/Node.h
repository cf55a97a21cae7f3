// The scene-graph node: tag, z-order, transform, colour and opacity, children, life-cycle hooks,
// scheduled call-backs and actions.
//
// A parent owns its children. Children are kept in drawing order: by local z-order, then by
// the order they were added. Children with a negative z-order are drawn before the node itself.
//
// Life cycle: a node attached (directly or not) to the running scene is "running". Adding a
// child to a running parent calls its onEnter and then onEnterTransitionDidFinish at once;
// removing it calls onExitTransitionDidStart and then onExit. Every descendant gets the same
// calls. Overrides must call the base operation.
//
// A node removed inside its own call-back (touch handler, action call-back, scheduled update)
// stays alive until that call-back returns: whoever calls it holds a reference for the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class DrawContext;
class Touch;

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- Tree ----
    // Without a z-order or tag the child keeps its own.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // With clean-up the node's actions and scheduled call-backs stop, recursively.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int localZOrder);

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getLocalZOrder() const { return localZOrder_; }
    void setLocalZOrder(int z);
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // ---- Geometry ----
    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content. Default (0, 0); sprites
    // and labels use (0.5, 0.5).
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the content's bottom-left corner whatever the anchor
    // (rotation and scale still pivot on the anchor). Layers and scenes set it.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);

    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);

    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // Transform from this node's space to its parent's.
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle after anchor, scale and rotation, as an axis-aligned box in the
    // parent's space.
    Rect getBoundingBox() const;

    // ---- Colour and opacity ----
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // When enabled, this node's colour/opacity multiply into its children's.
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    // Colour and opacity as drawn, after the cascade from the ancestors.
    Color3B getDisplayedColor() const;
    uint8_t getDisplayedOpacity() const;

    // ---- Life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Visible together with every ancestor.
    bool isVisibleOnScreen() const;
    // Stops actions and scheduled call-backs of this node and its descendants.
    virtual void cleanup();

    // ---- Scheduling ----
    // update(dt) every frame while running and not paused.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // `interval` 0 (or 1/60 s) fires every frame. A key already scheduled is replaced.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- Actions ----
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Pauses this node's own actions and scheduled call-backs (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- Drawing ----
    // Draws this node and its children; `parentToWorld` maps the parent's space to pixels.
    void visit(DrawContext& context, const Affine& parentToWorld, const Color3B& parentColor,
               uint8_t parentOpacity, bool parentCascadesColor, bool parentCascadesOpacity);
    // Draws this node's own content; `nodeToWorld` maps its space to pixels.
    virtual void draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed);

    // Count of live nodes in the process, for leak and growth checks.
    static int getLiveNodeCount();

  protected:
    // A custom visit (clipping) wraps drawing of the children.
    virtual void visitChildren(DrawContext& context, const Affine& nodeToWorld,
                               const Color3B& displayedColor, uint8_t displayedOpacity);
    void drawChildren(DrawContext& context, const Affine& nodeToWorld,
                      const Color3B& displayedColor, uint8_t displayedOpacity, bool negativeZ);

  private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    uint32_t orderOfArrival_ = 0;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    bool ignoreAnchorForPosition_ = false;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    mutable Affine transform_;
    mutable bool transformDirty_ = true;

    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false;
    bool cascadeOpacity_ = false;

    bool running_ = false;
    bool paused_ = false;
};

}  // namespace engine
