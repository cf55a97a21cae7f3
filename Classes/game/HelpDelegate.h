// The pre-game help layer asks for what it shows and reports the player's choice.
// A stateless interface: the holder keeps a plain, non-owning pointer and skips the call when it
// is null; the implementer outlives every holder.
#pragma once

class HelpDelegate {
  public:
    virtual void startGame() {}
    virtual void reviveGame() {}
    virtual int getStageClearsCount() = 0;
    virtual int getSkinColorId() = 0;
    virtual void skinTouched() {}
    virtual bool getExistsNewSkin() = 0;
    virtual void setExistsNewSkin(bool) {}
};
