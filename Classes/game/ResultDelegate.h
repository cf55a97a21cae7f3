// The revive layer reports the player's choice.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class ResultDelegate {
  public:
    virtual void reviveTouched() {}
    virtual void displayEndingLayer() {}
};
