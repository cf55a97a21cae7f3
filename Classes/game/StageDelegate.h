// A stage mechanic layer reports to the game layer and asks it for the stage's parameters.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class StageDelegate {
  public:
    virtual void endGame(bool revivable) = 0;
    virtual int getScore() = 0;
    virtual void updateScore() = 0;
    virtual int getStageScore() = 0;
    virtual int getStageBalanceVar() = 0;
    virtual int getSkinColorId() = 0;
    virtual int getBestScore() = 0;
};
