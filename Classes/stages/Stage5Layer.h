// Stage type 7: six columns of seven blocks that run like escalators, the blocks of even columns
// sinking and those of odd columns rising; a block that leaves the screen comes back at the
// other end of its column, beyond its furthest block. A column half a screen behind the head is
// rebuilt ahead, closer and with narrower gaps as the score grows, while the blocks speed up.
// Points for distance flown (opening rate 0.7). Blocks move only in the frame update, so a
// death stops them.
#pragma once

#include <vector>

#include "game/StageLayer.h"
#include "stages/DistanceScore.h"

class Stage5Layer : public StageLayer {
  public:
    static constexpr int kColumnCount = 6;
    static constexpr int kBlocksPerColumn = 7;

    static engine::RefPtr<Stage5Layer> create(StageDelegate* stageDelegate);

    bool init(StageDelegate* stageDelegate) override;

    // Column k holds the blocks 7k to 7k + 6.
    const std::vector<engine::Sprite*>& getBlocks() const { return blocks; }
    float getBlockUnit() const { return blockUnit; }

  protected:
    void initVariables() override;
    void updatePlayer() override;
    void updateObstacles() override;
    void collectHazards(std::vector<Hazard>& out) const override;

    void createBar();
    void updateBar();

    std::vector<engine::Sprite*> blocks;
    float nextColumnX = 0.f;
    float blockWidth = 0.f;
    float blockUnit = 0.f;
    DistanceScore scoreDistance{0.7f};

  private:
    // One frame of the escalator for block j of column k.
    void scrollBlock(int column, int row, float speed);
    float highestInColumn(int column) const;
    float lowestInColumn(int column) const;
};
