// The usual button of the pop-ups: two sprites of one frame, the pressed one tinted grey.
#pragma once

#include "engine/MenuItem.h"

constexpr engine::Color3B kPressedGrey(166, 166, 166);

// Null (the frame cache logs the name) when the frame is missing.
engine::RefPtr<engine::MenuItemSprite> createGreyPressedButton(const char* frame,
                                                               engine::MenuCallback callback);
// Two frames: one for the normal image, one for the pressed image.
engine::RefPtr<engine::MenuItemSprite> createTwoFrameButton(const char* normalFrame,
                                                            const char* pressedFrame,
                                                            engine::MenuCallback callback);
