// The tutorial ending overlay reports its end button.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class TutorialEndingDelegate {
  public:
    virtual void endTouched() {}
};
