/*
 * Stacks a frame and a rope picture on a tinted base to make one round button, giving up with null
 * as soon as a picture cannot be made.
 */
#include "screens/SkinButton.h"

#include "SkinFunction.h"
#include "engine/Sprite.h"
#include "screens/MenuButtons.h"
#include "screens/SkinLook.h"

using engine::RefPtr;

RefPtr<engine::MenuItemSprite> SkinButton::create(int skinId, engine::MenuCallback callback) {
    const SkinLook look = skinLookOf(skinId);
    RefPtr<engine::MenuItemSprite> item = makeTintedButton(
        "skin_btn_base.png", look.base, pressedColorOf(look.base), std::move(callback));
    if (!item) return nullptr;
    const engine::Size baseSize = item->getNormalImage()->getContentSize();
    // Both pictures sit at the centre of the base, in this order so that the rope lies over the
    // frame. On the rainbow skin each gets a rainbow action of its own.
    for (const char* frame : {"skin_btn_frame.png", "skin_btn_rope.png"}) {
        RefPtr<engine::Sprite> part = engine::Sprite::createWithSpriteFrameName(frame);
        if (!part) return nullptr;
        part->setColor(look.rope);
        part->setPosition(baseSize.width / 2.f, baseSize.height / 2.f);
        if (look.rainbow) part->runAction(SkinFunction::createRainbowAnimation());
        item->addChild(part.get());
    }
    return item;
}
