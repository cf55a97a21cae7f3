// Buttons as the screens make them: a menu item of two sprites, the pressed one tinted.
#pragma once

#include <string>

#include "engine/MenuItem.h"
#include "engine/Types.h"

constexpr engine::Color3B kPressedGrey{166, 166, 166};

// Two sprites of `frameName`, the selected one tinted grey. Null (the frame cache logs the
// missing frame) when the frame is unknown.
engine::RefPtr<engine::MenuItemSprite> makeGreyPressButton(const std::string& frameName,
                                                           engine::MenuCallback callback);

// Two sprites of one frame tinted `normal` and `pressed`.
engine::RefPtr<engine::MenuItemSprite> makeTintedButton(const std::string& frameName,
                                                        const engine::Color3B& normal,
                                                        const engine::Color3B& pressed,
                                                        engine::MenuCallback callback);

// A normal and a selected frame.
engine::RefPtr<engine::MenuItemSprite> makeTwoFrameButton(const std::string& normalFrame,
                                                          const std::string& selectedFrame,
                                                          engine::MenuCallback callback);
