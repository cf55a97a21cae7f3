// Stage type 3: every 91 frames a column of balls of three sizes is stacked from the bottom of
// the screen to the top, just past its right edge, with narrow gaps between the balls and each
// ball shifted sideways by chance. The head dies when its centre comes within 0.485 of a ball's
// diameter of the ball's centre. Points for distance flown (opening rate 1.0).
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/ObstacleQueue.h"

class Stage8Layer : public StageLayer {
  public:
    static engine::RefPtr<Stage8Layer> create(StageDelegate* stageDelegate);
    // False (logged) when the obstacle art is missing: a stage with nothing to hit is not built.
    bool init(StageDelegate* stageDelegate) override;

    const RingQueue<engine::Sprite*>& getEnemies() const { return enemies.items(); }

  protected:
    void initVariables() override;
    void updatePlayer() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy();
    void updateEnemy();

    DistanceScore scoreDistance{1.0f};
    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<engine::Sprite> enemies;
    int waveFrameCount = 0;
    int waveInterval = 0;

  private:
    engine::RefPtr<engine::SpriteFrame> ballFrame;
};
