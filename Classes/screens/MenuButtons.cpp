/*
 * Makes menu items out of sprite frames, either one frame in two tints or two different frames.
 * The grey variant is the tinted one with fixed colours, so a change to makeTintedButton reaches
 * it as well. A missing frame gives null instead of a half-built button, and callers have to test
 * for it.
 */
#include "screens/MenuButtons.h"

#include "engine/Sprite.h"

engine::RefPtr<engine::MenuItemSprite> makeTintedButton(const std::string& frameName,
                                                        const engine::Color3B& normal,
                                                        const engine::Color3B& pressed,
                                                        engine::MenuCallback callback) {
    // Two sprites of the same frame are needed because each keeps its own colour.
    engine::RefPtr<engine::Sprite> normalImage =
        engine::Sprite::createWithSpriteFrameName(frameName);
    engine::RefPtr<engine::Sprite> pressedImage =
        engine::Sprite::createWithSpriteFrameName(frameName);
    if (!normalImage || !pressedImage) return nullptr;
    normalImage->setColor(normal);
    pressedImage->setColor(pressed);
    return engine::MenuItemSprite::create(normalImage.get(), pressedImage.get(),
                                          std::move(callback));
}

engine::RefPtr<engine::MenuItemSprite> makeGreyPressButton(const std::string& frameName,
                                                           engine::MenuCallback callback) {
    // White leaves the picture's own colours as they are, while 166 of 255 darkens them to about
    // 65 percent: a channel of 200 shows as roughly 130.
    return makeTintedButton(frameName, engine::Color3B::white(), kPressedGrey, std::move(callback));
}

engine::RefPtr<engine::MenuItemSprite> makeTwoFrameButton(const std::string& normalFrame,
                                                          const std::string& selectedFrame,
                                                          engine::MenuCallback callback) {
    engine::RefPtr<engine::Sprite> normalImage =
        engine::Sprite::createWithSpriteFrameName(normalFrame);
    engine::RefPtr<engine::Sprite> selectedImage =
        engine::Sprite::createWithSpriteFrameName(selectedFrame);
    if (!normalImage || !selectedImage) return nullptr;
    return engine::MenuItemSprite::create(normalImage.get(), selectedImage.get(),
                                          std::move(callback));
}
