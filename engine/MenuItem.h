// Buttons of a menu. An item fires its call-back when a touch that began on it ends on it.
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"

namespace engine {

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
  public:
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the call-back (when enabled).
    virtual void activate();
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // The item's area in its parent's space (its bounding box).
    Rect rect() const { return getBoundingBox(); }

  protected:
    MenuItem();
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item drawn by a normal image, a selected image and an optional disabled image (any nodes,
// usually sprites). Its content size is the normal image's.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selectedImage, MenuCallback callback);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selectedImage, Node* disabled,
                                         MenuCallback callback);
    bool initWithImages(Node* normal, Node* selectedImage, Node* disabled, MenuCallback callback);

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    MenuItemSprite() = default;

  private:
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// Cycles through sub-items; the state switches before the call-back runs.
class MenuItemToggle : public MenuItem {
  public:
    static RefPtr<MenuItemToggle> create(const std::vector<RefPtr<MenuItem>>& items,
                                         MenuCallback callback);
    bool initWithItems(const std::vector<RefPtr<MenuItem>>& items, MenuCallback callback);

    unsigned getSelectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(unsigned index);
    MenuItem* getSelectedItem() const;
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    MenuItemToggle() = default;

  private:
    std::vector<RefPtr<MenuItem>> subItems_;
    unsigned selectedIndex_ = 0;
};

}  // namespace engine
