/*
 * Builds a scrolled menu and lets the base class see a touch only if it begins within the viewport
 * of the scroll view two levels up.
 */
#include "screens/ClippedScrolledMenu.h"

#include "engine/ScrollView.h"
#include "engine/Touch.h"

engine::RefPtr<ClippedScrolledMenu> ClippedScrolledMenu::createWithArray(
    const std::vector<engine::MenuItem*>& items) {
    engine::RefPtr<ClippedScrolledMenu> menu(new ClippedScrolledMenu());
    if (!menu->initWithArray(items)) return nullptr;
    return menu;
}

bool ClippedScrolledMenu::onTouchBegan(engine::Touch* touch) {
    // The menu lives in the scroll view's moving container.
    engine::Node* container = getParent();
    auto* view = dynamic_cast<engine::ScrollView*>(container ? container->getParent() : nullptr);
    // With no scroll view as grandparent there is no viewport to test, and the base class decides
    // alone.
    if (view) {
        const engine::Vec2 local = view->convertToNodeSpace(touch->getLocation());
        const engine::Size& size = view->getViewSize();
        // The point is in the view's own coordinates, so the scroll offset does not matter.
        if (!engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return false;
    }
    return ScrolledMenu::onTouchBegan(touch);
}
