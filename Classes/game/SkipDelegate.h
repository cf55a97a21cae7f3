// The tutorial's skip pop-up reports its buttons.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class SkipDelegate {
  public:
    virtual void restartTouched() {}
    virtual void endTouched() {}
};
