// Stage type 8: waves of seven hunters drop in from the upper right as a loose, staggered
// column. A hunter that reaches the screen's right edge turns to face the head (while in the
// right 35 % of the screen) and lunges once at where the head was at that moment. A hunter
// kills when its anchor comes within 0.4 of its width of the head's centre. Points for distance
// flown (opening rate 1.0). A death does not stop the lunges.
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/EnemyStage6.h"
#include "stages/ObstacleQueue.h"

class Stage6Layer : public StageLayer {
  public:
    static constexpr int kWaveSize = 7;

    static engine::RefPtr<Stage6Layer> create(StageDelegate* stageDelegate);
    // False (logged) when the obstacle art is missing: a stage with nothing to hit is not built.
    bool init(StageDelegate* stageDelegate) override;

    const RingQueue<EnemyStage6*>& getEnemies() const { return enemies.items(); }
    int getWaveInterval() const { return waveInterval; }

    // The rotation (degrees, clockwise) that turns a hunter at `hunter` towards `head`. Level
    // with the head the slope is infinite: the hunter turns -90 degrees, facing left.
    static float facingRotation(const engine::Vec2& hunter, const engine::Vec2& head);

  protected:
    void initVariables() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy();
    void updateEnemy();

    DistanceScore scoreDistance{1.0f};
    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<EnemyStage6> enemies;
    int waveFrameCount = 0;
    int waveInterval = 0;
    float enemyWidth = 0.f;

  private:
    engine::RefPtr<engine::SpriteFrame> hunterFrame;
};
