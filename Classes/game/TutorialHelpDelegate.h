// The tutorial help overlay asks for the skip menu and reports the player's choice.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

namespace engine {
class Menu;
}

class TutorialHelpDelegate {
  public:
    virtual engine::Menu* getSkipMenu() = 0;
    virtual void endTouched() {}
    virtual void startGame() {}
};
