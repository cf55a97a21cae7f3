// The game scene (and the tutorial's) answers whether its run is paused and pauses it on request.
// The layers of a run find it as an ancestor (the game layer's parent, the stage layer's
// grandparent, the tutorial play's parent) rather than knowing the scene's class.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class RunPauseDelegate {
  public:
    virtual bool getIsPause() = 0;
    virtual void pauseGame() = 0;
};
