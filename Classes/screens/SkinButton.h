// The round skin button of the help and result layers: a base tinted in the skin's background
// colour (darker while pressed) carrying a frame and a rope in the skin's rope colour. The rainbow
// skin (ids above 8) shows a white frame and rope on black, both cycling through the rainbow.
#pragma once

#include "engine/MenuItem.h"
#include "engine/Types.h"

struct SkinButtonColors {
    engine::Color3B rope;
    engine::Color3B base;
    engine::Color3B pressed;
    bool rainbow = false;
};

class SkinButton {
  public:
    // Each channel of the base lowered by 50, never below 0.
    static constexpr int kPressedDarkening = 50;

    static SkinButtonColors colorsFor(int skinId);
    static engine::Color3B pressedColorOf(const engine::Color3B& base);
    // Null when a frame is missing.
    static engine::RefPtr<engine::MenuItemSprite> create(int skinId, engine::MenuCallback callback);
};
