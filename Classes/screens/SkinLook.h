// How a skin is drawn on a button: the rope colour, the base colour under it, and whether the
// rope runs the rainbow colour animation instead of keeping one colour.
#pragma once

#include "engine/Types.h"

struct SkinLook {
    engine::Color3B rope;
    engine::Color3B base;
    bool rainbow = false;
};

// Ids 0 to 8 take their colours from the skin tables; ids above 8 are the rainbow skin (a white
// rope on black). A negative id is logged and drawn as skin 0.
SkinLook skinLookOf(int skinId);

// The colour of a pressed button: each channel lowered by 50, never below 0.
engine::Color3B pressedColorOf(const engine::Color3B& color);
