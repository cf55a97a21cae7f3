/*
 * Builds a sprite from one cached frame and tags it with a run flag; create hands it out only when
 * createType succeeds.
 */
#include "stages/EnemyStage3.h"

#include <string>

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
// Made once: a frame lookup by name then needs no temporary string.
const std::string& frameName() {
    static const std::string name = "main_enemy_stage_2.png";
    return name;
}
}  // namespace

engine::RefPtr<EnemyStage3> EnemyStage3::create(bool isRun) {
    engine::RefPtr<EnemyStage3> enemy(new EnemyStage3());
    if (!enemy->createType(isRun)) return nullptr;
    return enemy;
}

bool EnemyStage3::createType(bool run) {
    // Stored before the lookup, so the flag changes even when the frame is missing and false is
    // returned.
    isRun = run;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName());
    if (!frame) {
        engine::log("EnemyStage3: frame %s is not loaded", frameName().c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}
