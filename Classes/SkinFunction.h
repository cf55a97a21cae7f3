// The rainbow skin's colour animation.
#pragma once

#include "engine/Action.h"

class SkinFunction {
  public:
    // A fresh repeat-forever action: tints of 0.1 s each through red, orange, yellow, green,
    // blue, purple and magenta, then back to red (0.7 s a cycle).
    static engine::RefPtr<engine::Action> createRainbowAnimation();
};
