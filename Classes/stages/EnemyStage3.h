// A diamond enemy of the wave mechanic; `isRun` marks one that charges across the screen.
#pragma once

#include "engine/Sprite.h"

class EnemyStage3 : public engine::Sprite {
  public:
    // Null, with a log line, when its frame is not loaded.
    static engine::RefPtr<EnemyStage3> create(bool isRun);
    // Stores the flag and takes the frame "main_enemy_stage_2.png"; false when it is missing.
    bool createType(bool isRun);

    virtual bool getIsRun() const { return isRun; }
    virtual void setIsRun(bool run) { isRun = run; }

  private:
    bool isRun = false;
};
