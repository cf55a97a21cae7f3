/*
 * Builds menus whose presses give way to scrolling. Every factory ends in createWithArray, whose
 * init step replaces the touch callbacks with this class's own. A touch first records where the
 * parent stands; each move compares the parent's position with that record and cancels the press
 * once the container has scrolled too far. The remaining events reach the base menu only while it
 * is tracking a touch.
 */
#include "ScrolledMenu.h"

#include "engine/Log.h"

engine::RefPtr<ScrolledMenu> ScrolledMenu::create() {
    return createWithArray({});
}

engine::RefPtr<ScrolledMenu> ScrolledMenu::create(std::initializer_list<engine::MenuItem*> items) {
    return createWithArray(std::vector<engine::MenuItem*>(items));
}

engine::RefPtr<ScrolledMenu> ScrolledMenu::createWithItems(
    engine::MenuItem* item, const std::vector<engine::MenuItem*>& more) {
    std::vector<engine::MenuItem*> items;
    // A null first item is skipped; the items in `more` are passed on unchecked.
    if (item) items.push_back(item);
    items.insert(items.end(), more.begin(), more.end());
    return createWithArray(items);
}

engine::RefPtr<ScrolledMenu> ScrolledMenu::createWithArray(
    const std::vector<engine::MenuItem*>& items) {
    engine::RefPtr<ScrolledMenu> menu(new ScrolledMenu());
    // On failure the RefPtr releases the half-built menu and the caller gets null.
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

bool ScrolledMenu::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!engine::Menu::initWithArray(items)) return false;
    auto listener = engine::TouchListenerOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](engine::Touch* t) { onTouchCancelled(t); };
    setTouchListener(listener);
    engine::log("%s", __PRETTY_FUNCTION__);
    // The scrolling container must see the touch as well.
    listener->setSwallowTouches(false);
    return true;
}

bool ScrolledMenu::onTouchBegan(engine::Touch* touch) {
    // Recorded before the base menu decides on the touch, so later moves measure from this touch
    // and not from an earlier one.
    if (engine::Node* parent = getParent()) parentPositionAtBegan_ = parent->getPosition();
    return engine::Menu::onTouchBegan(touch);
}

void ScrolledMenu::onTouchMoved(engine::Touch* touch) {
    engine::Node* parent = getParent();
    // It is the parent's travel that counts, not the finger's. A shift of (6, 8) is exactly 10 and
    // keeps the press; (0, 11) cancels it.
    if (parent && parent->getPosition().distance(parentPositionAtBegan_) > kScrollCancelDistance) {
        onTouchCancelled(touch);
        return;
    }
    if (getState() == State::TrackingTouch) engine::Menu::onTouchMoved(touch);
}

void ScrolledMenu::onTouchEnded(engine::Touch* touch) {
    if (getState() == State::TrackingTouch) engine::Menu::onTouchEnded(touch);
}

void ScrolledMenu::onTouchCancelled(engine::Touch* touch) {
    // A parent that stays beyond the limit brings a cancel on each further move; this check drops
    // those that arrive when no touch is being tracked.
    if (getState() == State::TrackingTouch) engine::Menu::onTouchCancelled(touch);
}
