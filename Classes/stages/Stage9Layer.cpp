/*
 * Lays pillars ahead of the head and decides what passing or hitting them does. A frame counter
 * times each new pillar and its row of hidden dots; the same update then recycles old pillars,
 * scores a passed one, tests the dots and moves the goal or best line. Pillars give points and
 * guide the lines, while edgeDots alone decides a crash and also feeds collectHazards. Positions
 * are in layer coordinates, so screen limits are derived from the scrolling layer's own x.
 */
#include "stages/Stage9Layer.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kEdgeDotFrame = "main_enemy_stage_3.png";
constexpr float kEdgeDotScale = 0.2f;
constexpr int kFirstWaveInterval = 100;
constexpr float kWaveAheadScreens = 1.25f;
// Pillars stand 10 points beyond the screen's top or bottom edge.
constexpr float kPillarOverhang = 10.f;
constexpr engine::Vec2 kHangingAnchor{0.5f, 1.0f};
constexpr engine::Vec2 kStandingAnchor{0.5f, 0.0f};
// The face runs from 8 points inside the pillar's left edge, across about half its width and
// up almost its whole height.
constexpr float kFaceInset = 8.f;
constexpr float kFaceWidthStep = 0.02f;
constexpr float kFaceHeightStep = 0.04f;
constexpr float kDeadlyZoneRatio = 0.6f;
constexpr float kLineLookAheadRatio = 0.75f;
}  // namespace

engine::RefPtr<Stage9Layer> Stage9Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage9Layer>(stageDelegate);
}

// One pillar of each kind is made only to prove that its art loads; createEnemy makes the ones
// that are played.
bool Stage9Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    // The pillars and the dots along their faces, which are what the head hits.
    if (!EnemyStage9::create(true) || !EnemyStage9::create(false) ||
        !engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEdgeDotFrame)) {
        engine::log("Stage9Layer: cannot build the stage without its pillar and dot frames");
        return false;
    }
    return true;
}

void Stage9Layer::initVariables() {
    StageLayer::initVariables();
    waveFrameCount = 0;
    waveInterval = kFirstWaveInterval;
    pillarTurn = randomInt(0, 1);
    dotFrame = engine::retainRef(
        engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kEdgeDotFrame));
}

void Stage9Layer::updateObstacles() {
    updateEnemy();
}

void Stage9Layer::createEnemy() {
    const float x = player->getPositionX() + kWaveAheadScreens * winSize.width;
    const bool isHanging = pillarTurn % 2 == 0;
    engine::RefPtr<EnemyStage9> pillar = pillars.takeSpare();
    // A spare serves only if it can be turned into the wanted kind. When a new pillar fails too,
    // the return leaves pillarTurn alone, so the next wave tries the same kind.
    if (!pillar || !pillar->createType(isHanging)) pillar = EnemyStage9::create(isHanging);
    if (!pillar) return;
    if (isHanging) {
        pillar->setAnchorPoint(kHangingAnchor);
        pillar->setPosition(x, winSize.height + kPillarOverhang);
    } else {
        pillar->setAnchorPoint(kStandingAnchor);
        pillar->setPosition(x, -kPillarOverhang);
    }
    pillar->setColor(ropeColor);

    const engine::Rect box = pillar->getBoundingBox();
    // Dots run from the pillar's base at the screen edge towards its tip, moving right as they go.
    // For a standing box 100 wide and 300 high with its left edge at 1000, k = 0 lies at x 1008 on
    // the base and k = 24 at x 1056, 288 above it.
    for (int k = 0; k < kEdgeDotCount; ++k) {
        engine::RefPtr<engine::Sprite> dot = takeOrMakeSprite(spareDots, dotFrame.get());
        if (!dot) break;
        dot->setScale(kEdgeDotScale);
        dot->setVisible(false);
        const float rise = kFaceHeightStep * box.size.height * k;
        dot->setPosition(box.getMinX() + kFaceInset + kFaceWidthStep * box.size.width * k,
                         isHanging ? box.getMaxY() - rise : box.getMinY() + rise);
        addObstacle(dot.get());
        edgeDots.push_back(dot.get());
    }

    addObstacle(pillar.get());
    pillars.push_back(pillar.get());
    if (isRainbow) pillar->runAction(createRainbowAnimation());
    ++pillarTurn;
}

void Stage9Layer::updateEnemy() {
    // The counts go to the log when a pillar comes or goes, not every frame.
    if (pillars.size() != loggedPillarCount) {
        loggedPillarCount = pillars.size();
        engine::log("Enemy size: %d, %d", static_cast<int>(pillars.size()),
                    static_cast<int>(edgeDots.size()));
    }
    const int score = currentScore();
    // The count is raised before the test, so an interval of 100 lays its pillar on the 101st
    // update.
    if (++waveFrameCount > waveInterval) {
        waveFrameCount = 0;
        waveInterval = drawWaveInterval(score, {11, 13}, {10, 13}, {10, 12});
        createEnemy();
    }

    const float headX = player->getPositionX();
    pillars.recycleOldestPast(headX, Rope::removeDistance(winSize.width, ropeRemoveMargin),
                              ObstacleMark::RightEdge);

    scorePassedPillar();
    testEdgeDots();
    moveLines();
}

void Stage9Layer::scorePassedPillar() {
    const float headX = player->getPositionX();
    // The queue is oldest first, hence in order of x, so the first pillar not yet behind the head
    // ends the search. At most one point is given per call.
    for (EnemyStage9* pillar : pillars) {
        if (pillar->getPositionX() >= headX) return;
        if (!pillar->getIsAddedScore()) {
            pillar->setIsAddedScore(true);
            awardPoint();
            return;
        }
    }
}

void Stage9Layer::testEdgeDots() {
    const engine::Vec2 head = player->getPosition();
    // Dots right of this line, 60% across the screen, cannot kill. With a width of 480 and the
    // layer at -1000 it lies at 288 + 1000 = 1288, and screenLeft is 1000.
    const float deadlyZone = kDeadlyZoneRatio * winSize.width - getPositionX();
    const float screenLeft = -getPositionX();
    size_t kept = 0;
    // The loop carries on after a crash so that the in-place compaction finishes: kept dots slide
    // to the front in their old order, and resize cuts the stale tail.
    for (size_t i = 0; i < edgeDots.size(); ++i) {
        engine::Sprite* dot = edgeDots[i];
        if (dot->getPositionX() < deadlyZone && !isGameEnd &&
            head.distance(dot->getPosition()) < 0.5f * dot->getBoundingBox().size.width) {
            gameEnd(false);
        }
        if (dot->getPositionX() < screenLeft) {
            spareDots.putAway(dot);
        } else {
            edgeDots[kept++] = dot;
        }
    }
    edgeDots.resize(kept);
}

void Stage9Layer::moveLines() {
    if (!isShowGoalLine && !isShowBestLine) return;
    const float headX = player->getPositionX();
    const float lookAhead = headX + kLineLookAheadRatio * winSize.width;
    // The nearest pillar within 0.75 of a width ahead is chosen; the best line moves only while no
    // goal line is shown.
    for (EnemyStage9* pillar : pillars) {
        const float x = pillar->getPositionX();
        if (x < headX || x > lookAhead) continue;
        if (isShowGoalLine) {
            updateGoalLine(x);
        } else {
            updateBestLine(x);
        }
        return;
    }
}

void Stage9Layer::collectHazards(std::vector<Hazard>& out) const {
    // Only the faces kill, through their points; a point is no ball (the face runs between the
    // points), so it is not round.
    const float deadlyZone = kDeadlyZoneRatio * winSize.width - getPositionX();
    for (const engine::Sprite* dot : edgeDots) {
        out.push_back(hazardOfNode(*dot, Hazard::Kill::CentreInDisc));
        out.back().radius = 0.5f * dot->getBoundingBox().size.width;
        // Must stay the same limit as in testEdgeDots, or the reported hazards would differ from
        // what kills.
        out.back().armed = dot->getPositionX() < deadlyZone;
    }
}
