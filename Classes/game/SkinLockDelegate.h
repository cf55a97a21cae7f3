// The skin lock dialog reports an unlock.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class SkinLockDelegate {
  public:
    virtual void unlockSkinTouched(int, int) {}
};
