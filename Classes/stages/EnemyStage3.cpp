#include "stages/EnemyStage3.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kEnemyStage3Frame = "main_enemy_stage_2.png";
}

engine::RefPtr<EnemyStage3> EnemyStage3::create(bool isRun) {
    engine::RefPtr<EnemyStage3> enemy(new EnemyStage3());
    if (!enemy->createType(isRun)) return nullptr;
    return enemy;
}

bool EnemyStage3::createType(bool run) {
    isRun = run;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEnemyStage3Frame);
    if (!frame) {
        engine::log("EnemyStage3: frame %s is not loaded", kEnemyStage3Frame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
