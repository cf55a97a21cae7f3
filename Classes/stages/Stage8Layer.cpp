/*
 * Builds a column of balls of mixed sizes one screen ahead of the head at a steady interval,
 * filling it from the bottom until it reaches the top of the screen. The balls are not moved here;
 * the update only tests their distance to the head's centre and recycles from the old end of the
 * queue. A ball's kill radius is taken from its current bounding box, in the update and in the
 * hazard report alike, so a ball that was shrunk also kills from less far.
 */
#include "stages/Stage8Layer.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kBallFrame = "main_enemy_stage_3.png";
constexpr int kWaveInterval = 90;
constexpr float kLargeScale = 1.0f;
constexpr float kMiddleScale = 0.5f;
constexpr float kSmallScale = 0.25f;
constexpr float kHitDiameterRatio = 0.485f;
constexpr float kRemoveMargin = 100.f;

// 19 in 100 large, 40 middle, 41 small.
float drawBallScale() {
    const int roll = randomInt(0, 99);
    if (roll > 80) return kLargeScale;
    if (roll > 40) return kMiddleScale;
    return kSmallScale;
}

int drawSidewaysSteps(float scale) {
    // Exact comparison works because the scale comes unchanged from drawBallScale. A computed
    // scale that was slightly off would fall through to the small ball's range.
    if (scale == kLargeScale) return randomInt(0, 1);
    if (scale == kMiddleScale) return randomInt(0, 2);
    return randomInt(0, 3);
}
}  // namespace

engine::RefPtr<Stage8Layer> Stage8Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage8Layer>(stageDelegate);
}

bool Stage8Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    if (!engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kBallFrame)) {
        engine::log("Stage8Layer: cannot build the stage without the frame %s", kBallFrame);
        return false;
    }
    return true;
}

void Stage8Layer::initVariables() {
    StageLayer::initVariables();
    waveFrameCount = 0;
    waveInterval = kWaveInterval;
    scoreDistance.reset();
    ballFrame =
        engine::retainRef(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kBallFrame));
}

void Stage8Layer::updatePlayer() {
    StageLayer::updatePlayer();
    scoreDistance.advance(currentScore(), *this, delegate, winSize.width);
}

void Stage8Layer::updateObstacles() {
    updateEnemy();
}

void Stage8Layer::createEnemy() {
    const int score = currentScore();
    const float headX = player->getPositionX();
    const float height = winSize.height;
    float top = 0.f;
    while (top < height) {
        engine::RefPtr<engine::Sprite> ball = takeOrMakeSprite(enemies.spares(), ballFrame.get());
        if (!ball) return;
        // Read before the scale is drawn, so the gaps do not depend on the size this ball gets. A
        // ball 80 high gives a unit of 20 and gaps of 20, 15 or 10 by score band.
        const float unit = ball->getBoundingBox().size.height / 4;
        const float gap = byScoreBand(score, unit, 0.75f * unit, 0.5f * unit);
        const float scale = drawBallScale();
        ball->setScale(scale);
        const engine::Size size = ball->getBoundingBox().size;
        // Smaller balls may take more steps, but each step is shorter. With a unit of 20, a middle
        // ball 40 wide is shifted by 0, 40 or 80.
        const float dx = drawSidewaysSteps(scale) * (size.width / 2 + unit);
        ball->setColor(ropeColor);
        // The gap is clear space between edges: above a top of 60, with a gap of 20, a ball 80
        // high is centred at 120 and the new top is 160.
        ball->setPosition(headX + winSize.width + dx, top + gap + size.height / 2);

        const float previousTop = top;
        top = ball->getBoundingBox().getMaxY();
        addObstacle(ball.get());
        enemies.push_back(ball.get());
        // The column ends at the screen's top: a ball sticking out shrinks about its centre, and
        // a small one goes out of sight.
        if (top > height) {
            if (scale == kLargeScale) {
                ball->setScale(kMiddleScale);
            } else if (scale == kMiddleScale) {
                ball->setScale(kSmallScale);
            } else {
                // A small ball's radius is half a unit and the smallest gap is half a unit too, so
                // its lower edge is at or above the screen's top.
                ball->setPositionY(height + gap);
            }
        }
        if (isRainbow) ball->runAction(createRainbowAnimation());
        // A frame without height makes both unit and gap zero, so top would never rise and the
        // loop would not end.
        if (top <= previousTop) {
            engine::log("Stage8Layer: the frame %s has no height, the column ends", kBallFrame);
            return;
        }
    }
}

void Stage8Layer::updateEnemy() {
    // The interval stays at 90, and the count must exceed it, so a column comes on every 91st
    // update.
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        createEnemy();
    }

    const engine::Vec2 head = player->getPosition();
    for (engine::Sprite* ball : enemies) {
        // A ball 80 wide kills up to and including 38.8 from its centre, and one shrunk to 40 up
        // to 19.4.
        if (head.distance(ball->getPosition()) <=
            kHitDiameterRatio * ball->getBoundingBox().size.width) {
            gameEnd(false);
        }
    }

    enemies.recycleOldestPast(head.x, Rope::removeDistance(winSize.width, kRemoveMargin),
                              ObstacleMark::Position);
}

void Stage8Layer::collectHazards(std::vector<Hazard>& out) const {
    for (const engine::Sprite* ball : enemies) {
        out.push_back(hazardOfNode(*ball, Hazard::Kill::CentreInDisc));
        Hazard& hazard = out.back();
        hazard.radius = kHitDiameterRatio * ball->getBoundingBox().size.width;
        // Matches the <= in updateEnemy: a distance equal to the radius already kills.
        hazard.edgeKills = true;
        hazard.isRound = true;
    }
}
