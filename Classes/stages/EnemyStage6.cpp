/*
 * Makes a flagged sprite in two steps: create allocates it, and createType stores the flag and
 * fetches the shared frame from the cache.
 */
#include "stages/EnemyStage6.h"

#include <string>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
// Made once: a frame lookup by name then needs no temporary string.
const std::string& frameName() {
    static const std::string name = "main_enemy_stage_6.png";
    return name;
}
}  // namespace

engine::RefPtr<EnemyStage6> EnemyStage6::create(bool isRun) {
    engine::RefPtr<EnemyStage6> enemy(new EnemyStage6());
    // On failure the local reference is the only one, so returning null also frees the sprite.
    if (!enemy->createType(isRun)) return nullptr;
    return enemy;
}

bool EnemyStage6::createType(bool run) {
    isRun = run;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName());
    if (!frame) {
        engine::log("EnemyStage6: frame %s is not loaded", frameName().c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}
