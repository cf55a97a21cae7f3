/*
 * Gives menu items their press behaviour: running the call-back, swapping images and cycling
 * through sub-items. A menu calls selected() and unselected() as the finger moves, then
 * unselected() and activate() when it lifts. The sprite item works out its visible image from the
 * enabled and selected flags after each change. The toggle attaches one sub-item at a time and
 * forwards the flags to its sub-items.
 */
#include "engine/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The call-back may remove the item and drop its last other reference; this one lasts until
    // the call returns.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = callback_;  // the call-back may replace itself
    callback(this);
}

// ---- MenuItemSprite ----

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selectedImage,
                                              MenuCallback callback) {
    return create(normal, selectedImage, nullptr, std::move(callback));
}

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selectedImage, Node* disabled,
                                              MenuCallback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->initWithImages(normal, selectedImage, disabled, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selectedImage, Node* disabled,
                                    MenuCallback callback) {
    // Only the normal image is required. The images must be separate nodes without a parent,
    // because addChild refuses a node that has one.
    if (!Node::init() || !normal) return false;
    callback_ = std::move(callback);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selectedImage);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    // Setting the current image again must do nothing: removing it first could free the very node
    // about to be added back.
    if (image == normal_) return;
    if (normal_) removeChild(normal_, true);
    normal_ = image;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2());
        // The menu tests touches against this size, so the normal image alone decides the touch
        // area.
        setContentSize(image->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == selectedImage_) return;
    if (selectedImage_) removeChild(selectedImage_, true);
    selectedImage_ = image;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == disabled_) return;
    if (disabled_) removeChild(disabled_, true);
    disabled_ = image;
    if (image) {
        addChild(image, 0);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2());
    }
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Shows exactly one image: disabled when disabled (if any), selected while pressed (if any),
    // otherwise the normal one.
    Node* shown = normal_;
    // A disabled item without a disabled image shows the normal one, even while it is still
    // flagged as selected.
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    if (normal_) normal_->setVisible(shown == normal_);
    if (selectedImage_) selectedImage_->setVisible(shown == selectedImage_);
    if (disabled_) disabled_->setVisible(shown == disabled_);
}

// ---- MenuItemToggle ----

RefPtr<MenuItemToggle> MenuItemToggle::create(const std::vector<RefPtr<MenuItem>>& items,
                                              MenuCallback callback) {
    RefPtr<MenuItemToggle> toggle(new MenuItemToggle());
    if (!toggle->initWithItems(items, std::move(callback))) return nullptr;
    return toggle;
}

bool MenuItemToggle::initWithItems(const std::vector<RefPtr<MenuItem>>& items,
                                   MenuCallback callback) {
    if (!Node::init() || items.empty()) return false;
    for (const auto& item : items)
        if (!item) return false;
    subItems_ = items;
    callback_ = std::move(callback);
    selectedIndex_ = 1;  // differs from 0 so that the first selection takes effect
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    // On the first call the current item is not attached yet, hence the parent check. Passing
    // false keeps the sub-item's actions and scheduled call-backs, and subItems_ still holds it,
    // so it can be shown again later.
    if (MenuItem* current = getSelectedItem(); current && current->getParent() == this)
        removeChild(current, false);
    selectedIndex_ = index;
    MenuItem* item = subItems_[index].get();
    addChild(item, 0);
    item->setAnchorPoint(Vec2(0.f, 0.f));
    item->setPosition(Vec2());
    setContentSize(item->getContentSize());
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Wraps round: with three sub-items the index goes 0, 1, 2, 0. Initialisation rejects an empty
    // list, so the divisor is not zero. The sub-items' own call-backs do not run.
    setSelectedIndex(static_cast<unsigned>((selectedIndex_ + 1) % subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

// Has to come before activate(), as in Menu::onTouchEnded: after the switch getSelectedItem() can
// be a different sub-item, and the pressed one would stay highlighted.
void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Includes the sub-items not attached now, so the next one shown already has the right state.
    for (auto& item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
