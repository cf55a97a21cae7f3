/*
 * Sends waves of turned squares at the head, a random share of which get an action that carries
 * them left. createEnemy lays out a column and decides who charges; updateEnemy times the waves,
 * tests circle against diamond, recycles the oldest enemy and advances the score. The isRun flag
 * records the charge for collectHazards, which has to describe the enemies as updateEnemy treats
 * them. Ending the run pauses the enemies' actions, and timeRestart resumes them.
 */
#include "stages/Stage3Layer.h"

#include "RandomInt.h"
#include "engine/CompositeActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "stages/CircleCollision.h"
#include "stages/WaveColumn.h"

namespace {
constexpr const char* kEnemyFrame = "main_enemy_stage_2.png";
constexpr float kEnemyScale = 1.25f;
constexpr float kDiamondRotation = 45.f;
constexpr int kWaveInterval = 70;
// Collisions are only tested up to this fraction of the window height ahead of the layer's
// left edge (a little past the right edge of the portrait screen).
constexpr float kCollisionReachRatio = 0.75f;
constexpr float kNearHeadUnits = 2.f;
// A chance of 49 in 100 near the head's height, 19 in 100 elsewhere.
constexpr int kChargeThresholdNearHead = 50;
constexpr int kChargeThresholdElsewhere = 80;
constexpr float kChargeWaitStep = 0.25f;
constexpr float kChargeTime = 4.0f;
constexpr float kChargeScreens = 2.f;
}  // namespace

engine::RefPtr<Stage3Layer> Stage3Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage3Layer>(stageDelegate);
}

bool Stage3Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    engine::RefPtr<engine::Sprite> measure = engine::Sprite::createWithSpriteFrameName(kEnemyFrame);
    if (!measure) {
        engine::log("Stage3Layer: cannot build the stage without the frame %s", kEnemyFrame);
        return false;
    }
    // Scaled but not turned: enemyUnit is the side of the square. Turned by 45 degrees, its
    // bounding box would be about 1.41 times as wide and would spread the column.
    measure->setScale(kEnemyScale);
    enemyUnit = measure->getBoundingBox().size.width;
    // The rope segments go at the same distance as the enemies.
    ropeRemoveMargin = enemyUnit / 2;
    return true;
}

void Stage3Layer::initVariables() {
    StageLayer::initVariables();
    enemyUnit = 0.f;
    waveFrameCount = 0;
    waveCount = 0;
    waveInterval = kWaveInterval;
    scoreDistance.reset();
}

bool Stage3Layer::isCircleCollidesSprite(const engine::Vec2& center, float radius,
                                         const engine::Sprite* sprite) const {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::isCircleCollidesSprite(center, radius, sprite);
}

bool Stage3Layer::gameEnd(bool isFallen) {
    const bool ended = StageLayer::gameEnd(isFallen);
    // Several enemies can hit in one update, so the pause depends on the base reporting an actual
    // end.
    if (ended) {
        for (EnemyStage3* enemy : enemies) enemy->pause();
    }
    return ended;
}

void Stage3Layer::timeRestart() {
    StageLayer::timeRestart();
    for (EnemyStage3* enemy : enemies) enemy->resume();
}

void Stage3Layer::updateObstacles() {
    updateEnemy();
}

void Stage3Layer::createEnemy(int score) {
    const WaveColumn column = planWaveColumn(score, waveCount, enemyUnit, winSize.height);
    const engine::Vec2 head = player->getPosition();
    for (int i = 0; i < column.count; ++i) {
        engine::RefPtr<EnemyStage3> enemy = enemies.takeSpare();
        // Resetting a spare restores its node state but not isRun, so createType has to clear the
        // flag of a former charger. When it fails, a new enemy is tried.
        if (!enemy || !enemy->createType(false)) enemy = EnemyStage3::create(false);
        if (!enemy) break;
        enemy->setRotation(kDiamondRotation);
        enemy->setScale(kEnemyScale);
        const engine::Vec2 position =
            waveColumnPosition(column, i, enemyUnit, head.x, winSize.width);
        enemy->setColor(ropeColor);
        enemy->setPosition(position);

        // The band is open at both ends: with a unit of 40 and the head at 300, heights between
        // 220 and 380 count as near.
        const bool nearHead = position.y > head.y - kNearHeadUnits * enemyUnit &&
                              position.y < head.y + kNearHeadUnits * enemyUnit;
        const int threshold = nearHead ? kChargeThresholdNearHead : kChargeThresholdElsewhere;
        // Of the values 0 to 99, 49 exceed 50 and 19 exceed 80.
        if (randomInt(0, 99) > threshold) {
            enemy->setIsRun(true);
            // Waits 0, 0.25, 0.5 or 0.75 seconds, then covers two screen widths in 4 seconds,
            // which is half a width per second in the layer's space.
            enemy->runAction(engine::Sequence::create({
                engine::DelayTime::create(kChargeWaitStep * randomInt(0, 3)),
                engine::MoveBy::create(kChargeTime,
                                       engine::Vec2(-kChargeScreens * winSize.width, 0.f)),
            }));
        }

        addObstacle(enemy.get());
        enemies.push_back(enemy.get());
        hideIfCutByScreen(*enemy, enemyUnit, winSize.height);
        if (isRainbow) enemy->runAction(createRainbowAnimation());
    }
    // Counts the wave even if the loop stopped early, so planWaveColumn gets a new number each
    // time.
    ++waveCount;
}

void Stage3Layer::updateEnemy() {
    const int score = currentScore();
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        createEnemy(score);
    }

    const engine::Vec2 head = player->getPosition();
    const float headRadius = player->getBoundingBox().size.width / 2;
    // Turns a limit on the screen into layer coordinates. With a height of 960 and the layer at
    // -500, reach is 720 + 500 = 1220, so it moves on as the layer scrolls left.
    const float reach = kCollisionReachRatio * winSize.height - getPositionX();
    for (EnemyStage3* enemy : enemies) {
        if (enemy->getPositionX() < reach && isCircleCollidesSprite(head, headRadius, enemy)) {
            gameEnd(false);
        }
    }

    // Only the front of the queue is looked at: a charger that overtakes older enemies stays until
    // they have been put away. The call follows the loop because it changes the queue.
    enemies.recycleOldestPast(head.x, Rope::removeDistance(winSize.width, ropeRemoveMargin),
                              ObstacleMark::Position);

    scoreDistance.advance(score, *this, delegate, winSize.width);
}

void Stage3Layer::collectHazards(std::vector<Hazard>& out) const {
    const float reach = kCollisionReachRatio * winSize.height - getPositionX();
    for (const EnemyStage3* enemy : enemies) {
        out.push_back(hazardOfNode(*enemy, Hazard::Kill::CircleInBody));
        // Must use the same reach as updateEnemy, or a hazard would be reported as armed while its
        // hit is not tested.
        out.back().armed = enemy->getPositionX() < reach;
        // The flag is set when the enemy is made and stays set, so motion counts as unknown during
        // the wait before the charge and after its end too.
        out.back().motionKnown = !enemy->getIsRun();  // a charge is an action
    }
}
