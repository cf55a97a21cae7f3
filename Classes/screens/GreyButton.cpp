/*
 * Builds a menu item from a normal and a pressed sprite and moves the callback into it. If either
 * sprite cannot be made the result is null, so a caller must test it before use.
 */
#include "screens/GreyButton.h"

#include "engine/Sprite.h"

using engine::RefPtr;

RefPtr<engine::MenuItemSprite> createGreyPressedButton(const char* frame,
                                                       engine::MenuCallback callback) {
    RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName(frame);
    RefPtr<engine::Sprite> pressed = engine::Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) return nullptr;
    // The pressed state needs a sprite of its own: both show the same frame, and a tint on a
    // shared sprite would grey the normal state too.
    pressed->setColor(kPressedGrey);
    return engine::MenuItemSprite::create(normal.get(), pressed.get(), std::move(callback));
}

RefPtr<engine::MenuItemSprite> createTwoFrameButton(const char* normalFrame,
                                                    const char* pressedFrame,
                                                    engine::MenuCallback callback) {
    RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName(normalFrame);
    RefPtr<engine::Sprite> pressed = engine::Sprite::createWithSpriteFrameName(pressedFrame);
    if (!normal || !pressed) return nullptr;
    return engine::MenuItemSprite::create(normal.get(), pressed.get(), std::move(callback));
}
