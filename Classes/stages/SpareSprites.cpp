/*
 * Resets used sprites and hands them out again, making a new one only when no spare is left.
 */
#include "stages/SpareSprites.h"

void resetSpriteState(engine::Sprite& sprite) {
    sprite.stopAllActions();
    sprite.resume();
    sprite.setVisible(true);
    sprite.setRotation(0.f);
    sprite.setScale(1.f);
    sprite.setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite.setColor(engine::Color3B::white());
    sprite.setOpacity(255);
    sprite.setPosition(engine::Vec2());
}

engine::RefPtr<engine::Sprite> takeOrMakeSprite(SpareSprites<engine::Sprite>& spares,
                                                engine::SpriteFrame* frame) {
    if (!frame) return engine::Sprite::createWithSpriteFrame(frame);  // logs and answers null
    // Taken only after the frame check, so a null frame does not use up a spare.
    engine::RefPtr<engine::Sprite> sprite = spares.take();
    if (!sprite) return engine::Sprite::createWithSpriteFrame(frame);
    // The reset leaves the old picture in place.
    sprite->setSpriteFrame(frame);
    return sprite;
}
