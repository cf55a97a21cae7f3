// Stage type 6: waves of up to four spinning blades enter from the right, stacked one above
// another (bottom up in even waves, top down in odd ones). Each blade turns about a pivot near
// one end, clockwise or anticlockwise, so the gaps open and close. The head is a circle and each
// blade its rotated rectangle. Points for distance flown (opening rate 0.9). Blades spin only in
// the frame update, so a death stops them.
#pragma once

#include "game/RingQueue.h"
#include "game/StageLayer.h"
#include "stages/DistanceScore.h"
#include "stages/EnemyStage7.h"
#include "stages/SpareSprites.h"

class Stage7Layer : public StageLayer {
  public:
    static constexpr int kWaveSize = 4;

    static engine::RefPtr<Stage7Layer> create(StageDelegate* stageDelegate);
    // False (logged) when the obstacle art is missing: a stage with nothing to hit is not built.
    bool init(StageDelegate* stageDelegate) override;

    // The head's circle against the sprite's rotated rectangle.
    bool isCircleCollidesSprite(const engine::Vec2& center, float radius,
                                const engine::Sprite* sprite) const;

    const RingQueue<EnemyStage7*>& getEnemies() const { return enemies; }
    float getEnemyWidth() const { return enemyWidth; }
    int getWaveCount() const { return waveCount; }

  protected:
    void initVariables() override;
    void updatePlayer() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createEnemy();
    void updateEnemy();

    DistanceScore scoreDistance{0.9f};
    // Oldest first; the layer is their parent and owner.
    RingQueue<EnemyStage7*> enemies;
    int waveFrameCount = 0;
    int waveInterval = 0;
    float enemyWidth = 0.f;
    int waveCount = 0;

  private:
    // Blades that fell behind or were dropped, made over for the next waves.
    SpareSprites<EnemyStage7> spareEnemies;
};
