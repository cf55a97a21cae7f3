#include "stages/EnemyStage7.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kEnemyStage7Frame = "main_enemy_stage_7.png";
}

engine::RefPtr<EnemyStage7> EnemyStage7::create(int type) {
    engine::RefPtr<EnemyStage7> enemy(new EnemyStage7());
    if (!enemy->createType(type)) return nullptr;
    return enemy;
}

bool EnemyStage7::createType(int spin) {
    type = spin;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEnemyStage7Frame);
    if (!frame) {
        engine::log("EnemyStage7: frame %s is not loaded", kEnemyStage7Frame);
        return false;
    }
    return initWithSpriteFrame(frame);
}
