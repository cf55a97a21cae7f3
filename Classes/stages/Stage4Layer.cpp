#include "stages/Stage4Layer.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kRoadFrame = "main_enemy_stage_4.png";
constexpr float kRoadScaleX = 1.25f;
constexpr int kFunnelSizes[] = {9, 7, 5, 3, 1};
constexpr int kTopLimitSize = 9;
constexpr int kBottomLimitSize = 7;
constexpr float kSizeClassDivisor = 9.f;
constexpr float kSizeClassPadding = 0.25f;
// Neighbouring tiles overlap by a point so the lane has no seam.
constexpr float kTileOverlap = 1.f;
// Below 61 in 100 a wide tile shares the bottom edge of the tile before it.
constexpr int kBottomAlignedBelow = 61;
constexpr size_t kRoadLength = 5;
constexpr float kRemoveMargin = 2.f;

float sizeClassScaleY(int sizeClass) {
    // Size 1 gives about 0.14 of the frame's height and size 9 about 1.03. With a frame 900 high,
    // size 1 is 125 points, size 3 is 325, and each further class adds 100.
    return (static_cast<float>(sizeClass) + kSizeClassPadding) / kSizeClassDivisor;
}

float funnelWidthFactor(int sizeClass) {
    if (sizeClass == 9) return 3.f;
    if (sizeClass == 7 || sizeClass == 5) return 2.f;
    return 1.f;
}
}  // namespace

engine::RefPtr<Stage4Layer> Stage4Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage4Layer>(stageDelegate);
}

bool Stage4Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    tileFrame =
        engine::retainRef(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kRoadFrame));
    engine::RefPtr<engine::Sprite> measure = engine::Sprite::createWithSpriteFrame(tileFrame.get());
    if (!measure) {
        engine::log("Stage4Layer: cannot build the stage without the frame %s", kRoadFrame);
        return false;
    }
    measure->setScaleX(kRoadScaleX);
    // initVariables clears roadWidth, so it is measured after the base class is set up and before
    // the first tile is laid.
    roadWidth = measure->getBoundingBox().size.width;
    roads.reserve(kRoadLength + 1);
    for (int sizeClass : kFunnelSizes) {
        if (!createRoad(sizeClass, centerPosition.y, true)) return false;
    }
    return true;
}

void Stage4Layer::initVariables() {
    StageLayer::initVariables();
    scoreDistance.reset();
    lastRoadSize = 0;
    nextRoadX = 0.f;
    roadWidth = 0.f;
    lastRoad = nullptr;
    roadBottomLimit = 0.f;
    roadTopLimit = 0.f;
    isTopAligned = false;
}

void Stage4Layer::updatePlayer() {
    StageLayer::updatePlayer();
    scoreDistance.advance(currentScore(), *this, delegate, winSize.width);
}

void Stage4Layer::updateObstacles() {
    updateRoad();
}

void Stage4Layer::alignBottoms(engine::Sprite* tile) const {
    // Both align methods use the tile's scaled height, so its vertical scale must be set first,
    // and lastRoad must not be null.
    tile->setPositionY(lastRoad->getBoundingBox().getMinY() +
                       tile->getBoundingBox().size.height / 2);
}

void Stage4Layer::alignTops(engine::Sprite* tile) const {
    tile->setPositionY(lastRoad->getBoundingBox().getMaxY() -
                       tile->getBoundingBox().size.height / 2);
}

void Stage4Layer::placePlayTile(engine::Sprite* tile, int score) {
    // The first draw is replaced by the score's rule; it is still taken so that a seeded run
    // lays the same road.
    randomInt(1, 5);
    const RandRange sizes = byScoreBand(score, RandRange{1, 3}, RandRange{1, 4}, RandRange{1, 5});
    int sizeClass = randomInt(sizes.low, sizes.high);
    // A wide tile is always followed by a thin one.
    if (lastRoadSize != 1) sizeClass = 1;

    tile->setScaleY(sizeClassScaleY(sizeClass));
    tile->setPositionX(nextRoadX + roadWidth / 2);
    if (sizeClass == 1) {
        // A thin tile runs along the edge the wide tile before it shares with the lane.
        if (isTopAligned) {
            // A wide tile level with the lane's top reaches downwards, and leaving along its
            // bottom steps the lane down. With the 900 point frame, a lane at 400 to 525 and a
            // size 3 tile at 200 to 525 continue at 200 to 325. After another thin tile either
            // choice keeps the height.
            alignBottoms(tile);
        } else {
            alignTops(tile);
        }
    } else {
        // Draws 61 to 99 align the tops, a chance of 39 in 100.
        isTopAligned = randomInt(0, 99) >= kBottomAlignedBelow;
        if (isTopAligned) {
            alignTops(tile);
        } else {
            alignBottoms(tile);
        }
        // Wide tiles are turned back towards the band of the opening funnel.
        const engine::Rect box = tile->getBoundingBox();
        if (box.getMaxY() > roadTopLimit) {
            alignTops(tile);
            // The flag must follow the turn, because the next thin tile reads it to choose its
            // edge.
            isTopAligned = true;
        } else if (box.getMinY() < roadBottomLimit) {
            alignBottoms(tile);
            isTopAligned = false;
        }
    }
    lastRoadSize = sizeClass;
}

bool Stage4Layer::createRoad(int sizeClass, float y, bool isFirst) {
    const int score = currentScore();
    engine::RefPtr<engine::Sprite> tile = takeOrMakeSprite(roads.spares(), tileFrame.get());
    if (!tile) {
        engine::log("Stage4Layer: no road tile without the frame %s", kRoadFrame);
        return false;
    }
    tile->setColor(backColor);
    // A reused tile may come from the funnel with a wider scale, so the normal one is set again.
    tile->setScaleX(kRoadScaleX);
    if (isFirst) {
        tile->setScaleY(sizeClassScaleY(sizeClass));
        tile->setScaleX(kRoadScaleX * funnelWidthFactor(sizeClass));
        // The centre is half a normal tile ahead whatever the width. With roadWidth 100 the size 9
        // tile, three times as wide, spans -100 to 200, and the next starts from 199.
        tile->setPosition(nextRoadX + roadWidth / 2, y);
        // Sizes 9 and 7 set the band for play. With a 900 point frame centred at 500, the top
        // limit is 962.5 and the bottom limit 137.5.
        if (sizeClass == kTopLimitSize) roadTopLimit = tile->getBoundingBox().getMaxY();
        if (sizeClass == kBottomLimitSize) roadBottomLimit = tile->getBoundingBox().getMinY();
        lastRoadSize = sizeClass;
    } else if (lastRoad) {
        placePlayTile(tile.get(), score);
    } else {
        engine::log("Stage4Layer: a play tile needs a tile before it");
        return false;
    }
    addChild(tile.get(), kRoadTag, kRoadTag);
    roads.push_back(tile.get());
    nextRoadX = tile->getBoundingBox().getMaxX() - kTileOverlap;
    lastRoad = tile.get();
    return true;
}

void Stage4Layer::updateRoad() {
    // One tile at most is added per call, and the size and height passed here are not used for
    // play tiles.
    if (!roads.empty() && roads.size() < kRoadLength) createRoad(0, 0.f, false);

    const float headX = player->getPositionX();
    const engine::Sprite* recycled = roads.recycleOldestPast(
        headX, Rope::removeDistance(winSize.width, -kRemoveMargin), ObstacleMark::RightEdge);
    // A retired tile can be handed out again as a spare, so it must not stay as the one new tiles
    // are aligned to.
    if (recycled && recycled == lastRoad) lastRoad = nullptr;

    // The road holds four or five tiles here; touching any of them keeps the head on it.
    const engine::Rect head = player->getBoundingBox();
    const size_t tested = roads.size() < kRoadLength ? roads.size() : kRoadLength;
    bool onRoad = false;
    for (size_t i = 0; i < tested && !onRoad; ++i) {
        onRoad = head.intersectsRect(roads[i]->getBoundingBox());
    }
    // An empty road also leaves onRoad false and so ends the run.
    if (!onRoad) gameEnd(false);
}

void Stage4Layer::collectHazards(std::vector<Hazard>& out) const {
    // The road never holds more tiles than are tested.
    for (const engine::Sprite* tile : roads) {
        out.push_back(hazardOfNode(*tile, Hazard::Kill::OffRoad));
    }
}
