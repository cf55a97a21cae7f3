// Stage type 4: a road of pale tiles that the head must never leave. It opens as a tall block
// funnelling down to a thin lane (tiles of sizes 9, 7, 5, 3, 1 centred on the screen), then runs
// on as thin tiles broken by wider ones that step the lane up or down. Riding along a tile's
// edge is still on the road. Points for distance flown (opening rate 0.7).
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/ObstacleQueue.h"

class Stage4Layer : public StageLayer {
  public:
    static constexpr int kRoadTag = 1;

    static engine::RefPtr<Stage4Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;

    const RingQueue<engine::Sprite*>& getRoads() const { return roads.items(); }
    int getLastRoadSize() const { return lastRoadSize; }
    float getRoadTopLimit() const { return roadTopLimit; }
    float getRoadBottomLimit() const { return roadBottomLimit; }

  protected:
    void initVariables() override;
    void updatePlayer() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    // Appends one tile: one of the opening funnel (`isFirst`, of `sizeClass` centred at `y`),
    // or one drawn for play, whose size and alignment come from the score and chance.
    // False (logged) when the tile's frame is missing.
    bool createRoad(int sizeClass, float y, bool isFirst);
    void updateRoad();

    DistanceScore scoreDistance{0.7f};
    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<engine::Sprite> roads;
    int lastRoadSize = 0;
    float nextRoadX = 0.f;
    float roadWidth = 0.f;
    engine::Sprite* lastRoad = nullptr;
    float roadBottomLimit = 0.f;
    float roadTopLimit = 0.f;
    bool isTopAligned = false;

  private:
    void alignBottoms(engine::Sprite* tile) const;
    void alignTops(engine::Sprite* tile) const;
    void placePlayTile(engine::Sprite* tile, int score);

    engine::RefPtr<engine::SpriteFrame> tileFrame;
};
