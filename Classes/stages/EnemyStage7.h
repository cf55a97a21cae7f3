// A spinning blade; `type` is its spin direction (-1 or +1).
#pragma once

#include "engine/Sprite.h"

class EnemyStage7 : public engine::Sprite {
  public:
    // Null, with a log line, when its frame is not loaded.
    static engine::RefPtr<EnemyStage7> create(int type);
    // Stores the type and takes the frame "main_enemy_stage_7.png"; false when it is missing.
    bool createType(int type);

    int getType() const { return type; }

  private:
    int type = 0;
};
