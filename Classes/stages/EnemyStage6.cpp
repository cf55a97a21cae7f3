#include "stages/EnemyStage6.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kEnemyStage6Frame = "main_enemy_stage_6.png";
}

engine::RefPtr<EnemyStage6> EnemyStage6::create(bool isRun) {
    engine::RefPtr<EnemyStage6> enemy(new EnemyStage6());
    if (!enemy->createType(isRun)) return nullptr;
    return enemy;
}

bool EnemyStage6::createType(bool run) {
    isRun = run;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEnemyStage6Frame);
    if (!frame) {
        engine::log("EnemyStage6: frame %s is not loaded", kEnemyStage6Frame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
