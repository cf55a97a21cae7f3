/*
 * Creates a sprite that carries an integer type, with createType doing the set-up and create
 * turning its failure into null.
 */
#include "stages/EnemyStage7.h"

#include <string>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
// Made once: a frame lookup by name then needs no temporary string.
const std::string& frameName() {
    static const std::string name = "main_enemy_stage_7.png";
    return name;
}
}  // namespace

engine::RefPtr<EnemyStage7> EnemyStage7::create(int type) {
    engine::RefPtr<EnemyStage7> enemy(new EnemyStage7());
    if (!enemy->createType(type)) return nullptr;
    return enemy;
}

bool EnemyStage7::createType(int spin) {
    // Any integer is stored unchecked; the picture is the same for each type.
    type = spin;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName());
    if (!frame) {
        engine::log("EnemyStage7: frame %s is not loaded", frameName().c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}
