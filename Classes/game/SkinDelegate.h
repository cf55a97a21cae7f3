// The skin selector reports a choice.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class SkinDelegate {
  public:
    virtual void replaceSkin(int, int) {}
    virtual void showSkinLockLayer(int, int) {}
};
