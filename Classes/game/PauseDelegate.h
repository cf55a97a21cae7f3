// The pause layer reports its buttons.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

namespace engine {
class Menu;
}

class PauseDelegate {
  public:
    virtual engine::Menu* getPauseMenu() = 0;
    virtual void restartTouched() {}
    virtual void titleTouched() {}
};
