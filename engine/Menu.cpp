/*
 * Turns touches into presses of items and lays the items out in a column or a row. Initialisation
 * puts the menu's origin at the visible centre and registers a listener that leads into the touch
 * methods. A begin on an item starts tracking, moves only change which item is highlighted, and an
 * end or a cancel goes back to waiting. selectedItem_ carries the current item between these calls
 * and is null after the finger slides off the items.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

Menu::Menu() = default;

RefPtr<Menu> Menu::create() {
    return createWithArray({});
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    RefPtr<Menu> menu(new Menu());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Node::init()) return false;
    enabled_ = true;
    Director& director = Director::getInstance();
    Size visible = director.getVisibleSize();
    // With the anchor ignored, the menu's local (0, 0) lands on the position set below, so an item
    // at (0, 0) is centred.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(visible);
    setPosition(Vec2(visible.width * 0.5f, visible.height * 0.5f));
    int z = 0;
    for (MenuItem* item : items) {
        if (item) addChild(item, z);
        // Null entries still use up a z-order, which keeps z equal to the list index: {a, null, b}
        // gives 0 and 2.
        ++z;
    }
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    RefPtr<TouchListenerOneByOne> listener = TouchListenerOneByOne::create();
    listener->setSwallowTouches(true);
    // The call-backs capture a bare pointer, since the menu holds the listener and a counted one
    // would form a cycle.
    listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    setTouchListener(listener);
    return true;
}

void Menu::setTouchListener(const RefPtr<TouchListenerOneByOne>& listener) {
    EventDispatcher& dispatcher = Director::getInstance().getEventDispatcher();
    if (touchListener_) dispatcher.removeListener(touchListener_.get());
    touchListener_ = listener;
    if (listener) dispatcher.addListenerWithSceneGraphPriority(listener, this);
}

void Menu::addChild(Node* child) {
    Node::addChild(child);
}
void Menu::addChild(Node* child, int localZOrder) {
    Node::addChild(child, localZOrder);
}
// The other two overloads reach this one through the virtual call in Node, so the check covers
// them too.
void Menu::addChild(Node* child, int localZOrder, int tag) {
    assert(dynamic_cast<MenuItem*>(child) && "a menu holds menu items only");
    Node::addChild(child, localZOrder, tag);
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    const auto& children = getChildren();
    // Children are stored in drawing order, so going backwards finds the topmost item first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (state_ != State::Waiting || !enabled_ || !isVisibleOnScreen()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = retainRef(item);
    item->selected();
    state_ = State::TrackingTouch;
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* item = getItemForTouch(touch);
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = retainRef(item);
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch*) {
    if (state_ != State::TrackingTouch) return;
    // The call-back may drop the last outside reference to the menu or the item, so both are held
    // here. The state is reset before it runs, so it sees a waiting menu.
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item = selectedItem_;
    state_ = State::Waiting;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        // Disabled while the finger was down: the press no longer counts.
        if (enabled_) item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    if (state_ != State::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.f);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the one gap too many that the loop adds. Two items 40 high with
    // padding 5 give 85, so y starts at 42.5 and the positions are 22.5 and -22.5. This relies on
    // items having a centred anchor.
    float height = -padding;
    for (const auto& child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.f;
    for (const auto& child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Widths 100 and 60 with padding 5 give 165, so the positions are -32.5 and 52.5.
    float width = -padding;
    for (const auto& child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.f;
    for (const auto& child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

}  // namespace engine
