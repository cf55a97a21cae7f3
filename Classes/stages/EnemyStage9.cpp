#include "stages/EnemyStage9.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kHangingPillarFrame = "main_enemy_stage_5_2.png";
constexpr const char* kStandingPillarFrame = "main_enemy_stage_5_1.png";
}  // namespace

engine::RefPtr<EnemyStage9> EnemyStage9::create(bool isHanging) {
    engine::RefPtr<EnemyStage9> enemy(new EnemyStage9());
    if (!enemy->createType(isHanging)) return nullptr;
    return enemy;
}

bool EnemyStage9::createType(bool isHanging) {
    isAddedScore = false;
    const char* frameName = isHanging ? kHangingPillarFrame : kStandingPillarFrame;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        engine::log("EnemyStage9: frame %s is not loaded", frameName);
        return false;
    }
    return initWithSpriteFrame(frame);
}
