/*
 * Sends in waves of blades and turns them by hand each frame, testing the head's circle against
 * each blade right after its turn. The blade width measured at the start is the yardstick for the
 * layout of a wave, for the test of whether a blade is near enough to the screen to kill, and for
 * its removal behind the left edge. Blades that are removed or rejected go to a store of spares
 * that the next wave draws on first. The hazard report repeats the update's arming and turning
 * rules, so the two must change together.
 */
#include "stages/Stage7Layer.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "stages/CircleCollision.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kBladeFrame = "main_enemy_stage_7.png";
constexpr int kFirstWaveInterval = 100;
constexpr float kBladeScaleX = 0.85f;
constexpr float kBladeScaleY = 0.65f;
// The pivot the blade turns about, near its left end.
constexpr engine::Vec2 kBladePivot{0.15f, 0.5f};
constexpr float kWaveAheadScreens = 1.25f;
constexpr float kRotationStep = 20.f;

// Degrees a frame a blade turns; the middle band spins fastest.
float bladeSpin(int score) {
    return byScoreBand(score, 1.0f, 1.5f, 1.25f);
}

// A blade of a positive type turns anticlockwise.
float bladeTurn(const EnemyStage7& blade, float spin) {
    return blade.getType() > 0 ? -spin : spin;
}
}  // namespace

engine::RefPtr<Stage7Layer> Stage7Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage7Layer>(stageDelegate);
}

bool Stage7Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    if (!EnemyStage7::create(1)) {
        engine::log("Stage7Layer: cannot build the stage without the frame %s", kBladeFrame);
        return false;
    }
    return true;
}

void Stage7Layer::initVariables() {
    StageLayer::initVariables();
    waveFrameCount = 0;
    waveInterval = kFirstWaveInterval;
    engine::RefPtr<engine::Sprite> measure = engine::Sprite::createWithSpriteFrameName(kBladeFrame);
    // Scaled as the blades will be, so that enemyWidth is the width of a blade in play and not of
    // the raw art.
    if (measure) measure->setScaleX(kBladeScaleX);
    enemyWidth = measure ? measure->getBoundingBox().size.width : 0.f;
    waveCount = 0;
    scoreDistance.reset();
}

bool Stage7Layer::isCircleCollidesSprite(const engine::Vec2& center, float radius,
                                         const engine::Sprite* sprite) const {
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::isCircleCollidesSprite(center, radius, sprite);
}

void Stage7Layer::updatePlayer() {
    StageLayer::updatePlayer();
    scoreDistance.advance(currentScore(), *this, delegate, winSize.width);
}

void Stage7Layer::updateObstacles() {
    updateEnemy();
}

void Stage7Layer::createEnemy() {
    const bool isTopDown = waveCount % 2 != 0;
    const float unit = enemyWidth;
    // The first pivot lies half to one blade width inside the edge the wave starts from.
    float y = isTopDown ? winSize.height - randomInt(2, 4) * unit * 0.25f
                        : randomInt(2, 4) * unit * 0.25f;
    for (int i = 0; i < kWaveSize; ++i) {
        const int spin = randomInt(1, 2) == 1 ? -1 : 1;
        engine::RefPtr<EnemyStage7> blade = spareEnemies.take();
        if (!blade || !blade->createType(spin)) blade = EnemyStage7::create(spin);
        if (!blade) break;
        blade->setScale(kBladeScaleX, kBladeScaleY);
        blade->setAnchorPoint(kBladePivot);
        blade->setColor(ropeColor);
        const float dx = randomInt(0, 2) * unit * 0.5f;
        blade->setPosition(
            player->getPositionX() + kWaveAheadScreens * winSize.width + (i % 2 == 0 ? dx : -dx),
            y);
        // Pivots are 1.5 or 2 blade widths apart.
        const float step = randomInt(3, 4) * unit * 0.5f;
        y += isTopDown ? -step : step;
        blade->setRotation(kRotationStep * randomInt(0, 10));
        // A bottom-up wave ends early at the first blade too far above the screen.
        if (blade->getPositionY() - unit / 4 > winSize.height) {
            spareEnemies.putAway(blade.get());
            break;
        }
        addObstacle(blade.get());
        enemies.push_back(blade.get());
        if (isRainbow) blade->runAction(createRainbowAnimation());
    }
    // Counted even when the wave was cut short, so the direction still alternates.
    ++waveCount;
}

void Stage7Layer::updateEnemy() {
    const int score = currentScore();
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        waveInterval = drawWaveInterval(score, {9, 11}, {8, 11}, {8, 10});
        createEnemy();
    }
    // The removal below reads the front of the queue, which needs at least one blade.
    if (enemies.empty()) return;

    const float spin = bladeSpin(score);
    const engine::Vec2 head = player->getPosition();
    const float headRadius = player->getBoundingBox().size.width / 2;
    const float screenRight = winSize.width - getPositionX();
    for (EnemyStage7* blade : enemies) {
        blade->setRotation(blade->getRotation() + bladeTurn(*blade, spin));
        // A blade reaches about 0.85 of its width from its pivot, so one whose pivot is a full
        // width beyond the right edge is not yet on screen and is not tested.
        if (blade->getPositionX() - enemyWidth < screenRight &&
            isCircleCollidesSprite(head, headRadius, blade)) {
            gameEnd(false);
        }
    }

    // The left edge of the screen is at minus the layer's x: with the layer at -1000 and a width
    // of 100, a blade goes once its pivot is below 900. At most one leaves per frame, and a blade
    // that has passed waits until those queued before it are gone.
    if (enemies.front()->getPositionX() + enemyWidth < -getPositionX()) {
        EnemyStage7* oldest = enemies.front();
        enemies.pop_front();
        spareEnemies.putAway(oldest);
    }
}

void Stage7Layer::collectHazards(std::vector<Hazard>& out) const {
    const float spin = bladeSpin(currentScore());
    const float screenRight = winSize.width - getPositionX();
    for (const EnemyStage7* blade : enemies) {
        out.push_back(hazardOfNode(*blade, Hazard::Kill::CircleInBody));
        out.back().armed = blade->getPositionX() - enemyWidth < screenRight;
        out.back().turn = bladeTurn(*blade, spin);
    }
}
