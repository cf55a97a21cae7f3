// The round skin button of the help and result layers: a base tinted in the skin's base colour
// (darker while pressed) carrying a frame and a rope in the skin's rope colour; for the rainbow
// skin both cycle through the rainbow.
#pragma once

#include "engine/MenuItem.h"

class SkinButton {
  public:
    // Null when a frame is missing.
    static engine::RefPtr<engine::MenuItemSprite> create(int skinId, engine::MenuCallback callback);
};
