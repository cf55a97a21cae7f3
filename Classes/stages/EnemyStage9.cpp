/*
 * Creates a pillar sprite whose picture depends on whether it hangs or stands, and which starts
 * with its point not yet given.
 */
#include "stages/EnemyStage9.h"

#include <string>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
// Made once: a frame lookup by name then needs no temporary string.
const std::string& frameName(bool isHanging) {
    static const std::string hanging = "main_enemy_stage_5_2.png";
    static const std::string standing = "main_enemy_stage_5_1.png";
    return isHanging ? hanging : standing;
}
}  // namespace

engine::RefPtr<EnemyStage9> EnemyStage9::create(bool isHanging) {
    engine::RefPtr<EnemyStage9> enemy(new EnemyStage9());
    if (!enemy->createType(isHanging)) return nullptr;
    return enemy;
}

bool EnemyStage9::createType(bool isHanging) {
    // Calling createType again on a used pillar therefore lets it earn a point again.
    isAddedScore = false;
    const std::string& name = frameName(isHanging);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        engine::log("EnemyStage9: frame %s is not loaded", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}
