// A hunter of the lunging mechanic; `isRun` marks one that has already lunged.
#pragma once

#include "engine/Sprite.h"

class EnemyStage6 : public engine::Sprite {
  public:
    // Null, with a log line, when its frame is not loaded.
    static engine::RefPtr<EnemyStage6> create(bool isRun);
    // Stores the flag and takes the frame "main_enemy_stage_6.png"; false when it is missing.
    bool createType(bool isRun);

    virtual bool getIsRun() const { return isRun; }
    virtual void setIsRun(bool run) { isRun = run; }

  private:
    bool isRun = false;
};
