/*
 * Sends columns of still blocks towards the head and ends the run when their boxes meet. Each
 * update counts towards the next wave, tests the live blocks, puts away at most one and then
 * advances the distance score. Sprites circulate between the live queue and its spares. The layout
 * of a wave and the removal distance both rest on the unit measured in init, so that must precede
 * the first wave.
 */
#include "stages/Stage10Layer.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "stages/WaveColumn.h"

namespace {
constexpr const char* kBlockFrame = "main_enemy_stage_2.png";
constexpr float kBlockScale = 1.25f;
constexpr int kWaveInterval = 70;
}  // namespace

engine::RefPtr<Stage10Layer> Stage10Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage10Layer>(stageDelegate);
}

bool Stage10Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    blockFrame = engine::retainRef(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kBlockFrame));
    engine::RefPtr<engine::Sprite> measure =
        engine::Sprite::createWithSpriteFrame(blockFrame.get());
    if (!measure) {
        engine::log("Stage10Layer: cannot build the stage without the frame %s", kBlockFrame);
        return false;
    }
    // Scale first: the bounding box then gives the width the blocks have in play. Measuring
    // follows the base init because initVariables sets enemyUnit to zero.
    measure->setScale(kBlockScale);
    enemyUnit = measure->getBoundingBox().size.width;
    // The rope segments go at the same distance as the blocks.
    ropeRemoveMargin = enemyUnit / 2;
    return true;
}

void Stage10Layer::initVariables() {
    StageLayer::initVariables();
    enemyUnit = 0.f;
    waveFrameCount = 0;
    waveCount = 0;
    waveInterval = kWaveInterval;
    scoreDistance.reset();
}

void Stage10Layer::updateObstacles() {
    updateEnemy();
}

void Stage10Layer::createEnemy(int score) {
    const WaveColumn column = planWaveColumn(score, waveCount, enemyUnit, winSize.height);
    const float headX = player->getPositionX();
    for (int i = 0; i < column.count; ++i) {
        engine::RefPtr<engine::Sprite> block = takeOrMakeSprite(enemies.spares(), blockFrame.get());
        if (!block) break;
        // A reused sprite comes back unscaled, white and without actions, so scale, colour and
        // rainbow are set for each block.
        block->setScale(kBlockScale);
        block->setColor(ropeColor);
        block->setPosition(waveColumnPosition(column, i, enemyUnit, headX, winSize.width));
        addObstacle(block.get());
        enemies.push_back(block.get());
        hideIfCutByScreen(*block, enemyUnit, winSize.height);
        if (isRainbow) block->runAction(createRainbowAnimation());
    }
    ++waveCount;
}

void Stage10Layer::updateEnemy() {
    const int score = currentScore();
    // With an interval of 70 the counter passes the test at 71, then starts again from zero.
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        createEnemy(score);
    }

    const engine::Rect head = player->getBoundingBox();
    for (engine::Sprite* block : enemies) {
        if (head.intersectsRect(block->getBoundingBox())) gameEnd(false);
    }

    const float headX = player->getPositionX();
    // Recycling pops the queue, so it waits until the loop over the blocks is done.
    enemies.recycleOldestPast(headX, Rope::removeDistance(winSize.width, ropeRemoveMargin),
                              ObstacleMark::Position);

    scoreDistance.advance(score, *this, delegate, winSize.width);
}

void Stage10Layer::collectHazards(std::vector<Hazard>& out) const {
    for (const engine::Sprite* block : enemies) {
        out.push_back(hazardOfNode(*block, Hazard::Kill::BoxOverlap));
    }
}
