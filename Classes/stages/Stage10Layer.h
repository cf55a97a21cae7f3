// Stage type 2: the plain form of the diamond waves. Every 71 frames a column of upright square
// blocks enters from the right, laid out by the same wave rule, but none of them charges and the
// hit test is a plain overlap of boxes (edges touching count). Points for distance flown
// (opening rate 1.0). Blocks never move; only the layer scrolls past them.
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/ObstacleQueue.h"

class Stage10Layer : public StageLayer {
  public:
    static engine::RefPtr<Stage10Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;

    const RingQueue<engine::Sprite*>& getEnemies() const { return enemies.items(); }
    float getEnemyUnit() const { return enemyUnit; }
    int getWaveCount() const { return waveCount; }

  protected:
    void initVariables() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy(int score);
    void updateEnemy();

    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<engine::Sprite> enemies;
    float enemyUnit = 0.f;
    int waveFrameCount = 0;
    int waveCount = 0;
    int waveInterval = 0;
    DistanceScore scoreDistance{1.0f};

  private:
    engine::RefPtr<engine::SpriteFrame> blockFrame;
};
