// Stage type 5: tall pillars alternately hang from the top and stand on the bottom, one every
// 100 to 130 frames. Only a pillar's slanted face kills: it is traced by 25 invisible points,
// and the head dies when its centre comes within half a point's width of one of them. Each
// pillar gives one point when the head passes its centre.
#pragma once

#include <vector>

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/EnemyStage9.h"
#include "stages/ObstacleQueue.h"
#include "stages/SpareSprites.h"

class Stage9Layer : public StageLayer {
  public:
    static constexpr int kEdgeDotCount = 25;

    static engine::RefPtr<Stage9Layer> create(StageDelegate* stageDelegate);
    // False (logged) when the obstacle art is missing: a stage with nothing to hit is not built.
    bool init(StageDelegate* stageDelegate) override;

    const RingQueue<EnemyStage9*>& getPillars() const { return pillars.items(); }
    const std::vector<engine::Sprite*>& getEdgeDots() const { return edgeDots; }
    int getPillarTurn() const { return pillarTurn; }
    int getWaveInterval() const { return waveInterval; }

  protected:
    void initVariables() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy();
    void updateEnemy();

    // Oldest first; the layer is their parent and owner.
    ObstacleQueue<EnemyStage9> pillars;
    std::vector<engine::Sprite*> edgeDots;
    int waveFrameCount = 0;
    int waveInterval = 0;
    int pillarTurn = 0;

  private:
    void scorePassedPillar();
    void testEdgeDots();
    void moveLines();
    // The pillar count last written to the log, which hears of changes only.
    size_t loggedPillarCount = 0;
    // Face points that went, made over for the next pillars.
    SpareSprites<engine::Sprite> spareDots;
    engine::RefPtr<engine::SpriteFrame> dotFrame;
};
