// Stage type 10: every 71 frames a wave of diamonds enters from the right, a column over the
// screen's height with gaps to fly through; some of them charge across the screen. The head is
// a circle and each diamond its rotated rectangle, so the test follows the diamond's shape.
// Points for distance flown (opening rate 1.0). A death freezes the charges; the revival lets
// them go on.
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/EnemyStage3.h"
#include "stages/ObstacleQueue.h"

class Stage3Layer : public StageLayer {
  public:
    static engine::RefPtr<Stage3Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;
    // Also pauses every enemy (charges freeze) when the run ends.
    bool gameEnd(bool isFallen) override;

    // The head's circle against the sprite's rotated rectangle.
    bool isCircleCollidesSprite(const engine::Vec2& center, float radius,
                                const engine::Sprite* sprite) const;

    const RingQueue<EnemyStage3*>& getEnemies() const { return enemies.items(); }
    float getEnemyUnit() const { return enemyUnit; }
    int getWaveCount() const { return waveCount; }

  protected:
    void initVariables() override;
    void timeRestart() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy(int score);
    void updateEnemy();

    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<EnemyStage3> enemies;
    float enemyUnit = 0.f;
    int waveFrameCount = 0;
    int waveCount = 0;
    int waveInterval = 0;
    DistanceScore scoreDistance{1.0f};

  private:
};
