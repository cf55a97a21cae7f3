// The input layer reports the one touch it follows, in design coordinates.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

#include "engine/Types.h"

class InputLayerDelegate {
  public:
    virtual void touchBegan(const engine::Vec2& location) = 0;
    virtual void touchMoved(const engine::Vec2& location) = 0;
    virtual void touchEnded(const engine::Vec2& location) = 0;
};
