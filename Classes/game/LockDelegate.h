// The stage lock dialog reports an unlock to the stage select.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class LockDelegate {
  public:
    virtual void unlockTouched(int) {}
};
