// The game layer reports the run's events to the game scene and asks it for the run's data.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

#include "progress/StageData.h"

class GameLayerDelegate {
  public:
    virtual void endGame(bool success, bool revivable) = 0;
    virtual int getScore() = 0;
    virtual void updateScore() = 0;
    virtual void addScore(int amount, int kind) = 0;
    virtual int getBestScore() = 0;
    virtual StageData* getStage() = 0;
    virtual int getSkinColorId() = 0;
};
