/*
 * Launches hunters in waves ahead of the head and lets each one fly at a fixed point. A frame
 * counter decides when a wave is laid; every update then turns and launches the hunters that have
 * come on screen, tests them against the head, recycles from the old end of the queue and finally
 * adds the distance points. Hunter positions are in layer coordinates, so screen edges are
 * converted through the layer's own x before they are compared. The flight itself is an action,
 * which runs apart from this update.
 */
#include "stages/Stage6Layer.h"

#include <cmath>

#include "RandomInt.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kEnemyFrame = "main_enemy_stage_6.png";
constexpr int kFirstWaveInterval = 100;
constexpr engine::Vec2 kHunterAnchor{0.5f, 0.35f};
constexpr float kWaveAheadScreens = 1.25f;
constexpr float kFacingZoneRatio = 0.65f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kLungeTimeStep = 0.5f;
constexpr float kHitRadiusRatio = 0.4f;
}  // namespace

engine::RefPtr<Stage6Layer> Stage6Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage6Layer>(stageDelegate);
}

bool Stage6Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    // The hunter made here is dropped at once; it only proves that one can be built.
    if (!EnemyStage6::create(false)) {
        engine::log("Stage6Layer: cannot build the stage without the frame %s", kEnemyFrame);
        return false;
    }
    return true;
}

void Stage6Layer::initVariables() {
    StageLayer::initVariables();
    waveFrameCount = 0;
    waveInterval = kFirstWaveInterval;
    scoreDistance.reset();
    hunterFrame = engine::retainRef(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEnemyFrame));
}

float Stage6Layer::facingRotation(const engine::Vec2& hunter, const engine::Vec2& head) {
    // atan2 with a non-negative second argument is the arctangent of the quotient, and gives
    // the quotient's limit, 90 degrees, when the heights are equal.
    const float angle =
        std::atan2(hunter.x - head.x, std::fabs(hunter.y - head.y)) * kDegreesPerRadian;
    // Unturned art points up. For a hunter at (100, 100) and the head at (0, 0) the angle is 45
    // and the result -135, down and to the left; with the hunter at (100, 0) and the head at (0,
    // 100) it is -45, up and to the left.
    return hunter.y > head.y ? angle - 180.f : -angle;
}

void Stage6Layer::updateObstacles() {
    updateEnemy();
}

void Stage6Layer::createEnemy() {
    if (!hunterFrame) {
        engine::log("Stage6Layer: no wave without the frame %s", kEnemyFrame);
        return;
    }
    // The width of an unscaled, unturned hunter.
    enemyWidth = hunterFrame->getOriginalSize().width;
    float y = winSize.height - enemyWidth * randomInt(1, 2) * 0.5f;
    for (int i = 0; i < kWaveSize; ++i) {
        engine::RefPtr<EnemyStage6> hunter = enemies.takeSpare();
        // A spare that cannot be made over is replaced by a new hunter, and only when that fails
        // too does the wave end early.
        if (!hunter || !hunter->createType(false)) hunter = EnemyStage6::create(false);
        if (!hunter) return;
        hunter->setColor(ropeColor);
        hunter->setAnchorPoint(kHunterAnchor);
        const engine::Size size = hunter->getBoundingBox().size;
        const float dx = randomInt(0, 4) * size.width;
        const float x =
            player->getPositionX() + kWaveAheadScreens * winSize.width + (i % 2 == 0 ? -dx : dx);
        hunter->setPosition(x, y);
        // Each hunter hangs 2 to 4 heights below the one before it: from y 600 with a height of 50
        // and a draw of 3, the next is at 450.
        y = hunter->getPositionY() - randomInt(2, 4) * size.height;
        addObstacle(hunter.get());
        enemies.push_back(hunter.get());
        if (isRainbow) hunter->runAction(createRainbowAnimation());
    }
}

void Stage6Layer::updateEnemy() {
    const int score = currentScore();
    // The count must exceed the interval, so with the opening value of 100 the first wave comes on
    // the 101st update.
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        waveInterval = drawWaveInterval(score, {9, 11}, {8, 11}, {8, 10});
        createEnemy();
    }

    const engine::Vec2 head = player->getPosition();
    // The screen's right edge in layer coordinates: with a width of 480 and the layer at -1000 it
    // is 1480, and the facing zone below starts at 312 + 1000 = 1312.
    const float screenRight = winSize.width - getPositionX();
    const float facingZone = kFacingZoneRatio * winSize.width - getPositionX();
    for (EnemyStage6* hunter : enemies) {
        if (hunter->getPositionX() >= screenRight) continue;
        if (hunter->getPositionX() > facingZone) {
            hunter->setRotation(facingRotation(hunter->getPosition(), head));
        }
        if (!hunter->getIsRun()) {
            hunter->setIsRun(true);
            // Lasts 2, 2.5 or 3 seconds whatever the distance, so a hunter further away flies
            // faster. The target stays fixed, while the turn above goes on following the head.
            hunter->runAction(engine::MoveTo::create(kLungeTimeStep * randomInt(4, 6), head));
        }
    }

    const float hitDistance = kHitRadiusRatio * enemyWidth;
    for (EnemyStage6* hunter : enemies) {
        if (head.distance(hunter->getPosition()) < hitDistance) gameEnd(false);
    }

    // Kept outside the loops because it changes the queue they walk.
    enemies.recycleOldestPast(head.x, Rope::removeDistance(winSize.width, ropeRemoveMargin),
                              ObstacleMark::RightEdge);

    scoreDistance.advance(score, *this, delegate, winSize.width);
}

void Stage6Layer::collectHazards(std::vector<Hazard>& out) const {
    for (const EnemyStage6* hunter : enemies) {
        out.push_back(hazardOfNode(*hunter, Hazard::Kill::CentreInDisc));
        out.back().radius = kHitRadiusRatio * enemyWidth;
        out.back().motionKnown = false;  // the lunge is an action, the turn follows the head
    }
}
