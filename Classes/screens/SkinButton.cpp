#include "screens/SkinButton.h"

#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/Sprite.h"

using engine::Color3B;
using engine::RefPtr;

namespace {

uint8_t darkened(uint8_t channel) {
    return channel <= SkinButton::kPressedDarkening
               ? 0
               : static_cast<uint8_t>(channel - SkinButton::kPressedDarkening);
}

}  // namespace

SkinButtonColors SkinButton::colorsFor(int skinId) {
    SkinButtonColors colors;
    if (hasSkinColors(skinId)) {
        colors.rope = skinMainColors[skinId];
        colors.base = skinBackgroundColors[skinId];
    } else {
        colors.rope = Color3B::white();
        colors.base = Color3B::black();
        colors.rainbow = true;
    }
    colors.pressed = pressedColorOf(colors.base);
    return colors;
}

Color3B SkinButton::pressedColorOf(const Color3B& base) {
    return Color3B(darkened(base.r), darkened(base.g), darkened(base.b));
}

RefPtr<engine::MenuItemSprite> SkinButton::create(int skinId, engine::MenuCallback callback) {
    const SkinButtonColors colors = colorsFor(skinId);
    RefPtr<engine::Sprite> normal = engine::Sprite::createWithSpriteFrameName("skin_btn_base.png");
    RefPtr<engine::Sprite> pressed = engine::Sprite::createWithSpriteFrameName("skin_btn_base.png");
    if (!normal || !pressed) return nullptr;
    normal->setColor(colors.base);
    pressed->setColor(colors.pressed);
    RefPtr<engine::MenuItemSprite> item =
        engine::MenuItemSprite::create(normal.get(), pressed.get(), std::move(callback));
    if (!item) return nullptr;
    const engine::Size baseSize = normal->getContentSize();
    for (const char* frame : {"skin_btn_frame.png", "skin_btn_rope.png"}) {
        RefPtr<engine::Sprite> part = engine::Sprite::createWithSpriteFrameName(frame);
        if (!part) return nullptr;
        part->setColor(colors.rope);
        part->setPosition(baseSize.width / 2.f, baseSize.height / 2.f);
        if (colors.rainbow) part->runAction(SkinFunction::createRainbowAnimation());
        item->addChild(part.get());
    }
    return item;
}
