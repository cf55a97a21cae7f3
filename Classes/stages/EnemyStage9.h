// A pillar with a deadly slanted face; `isAddedScore` marks one whose point has been given.
#pragma once

#include "engine/Sprite.h"

class EnemyStage9 : public engine::Sprite {
  public:
    // Null, with a log line, when its frame is not loaded.
    static engine::RefPtr<EnemyStage9> create(bool isHanging);
    // Takes "main_enemy_stage_5_2.png" for a pillar hanging from the top, else
    // "main_enemy_stage_5_1.png"; clears `isAddedScore`. False when the frame is missing.
    bool createType(bool isHanging);

    virtual bool getIsAddedScore() const { return isAddedScore; }
    virtual void setIsAddedScore(bool added) { isAddedScore = added; }

  private:
    bool isAddedScore = false;
};
