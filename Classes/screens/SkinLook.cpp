/*
 * Turns a skin id into button colours and derives the darker pressed shade.
 */
#include "screens/SkinLook.h"

#include "GameConstants.h"
#include "engine/Log.h"

namespace {
constexpr int kPressedDarkening = 50;

uint8_t darkened(uint8_t channel) {
    // Comparing first avoids wrapping: 200 becomes 150 and 30 becomes 0, where a plain cast of 30
    // - 50 would give 236.
    return channel > kPressedDarkening ? static_cast<uint8_t>(channel - kPressedDarkening) : 0;
}
}  // namespace

SkinLook skinLookOf(int skinId) {
    if (skinId < 0) {
        engine::log("skin %d is out of range; drawn as skin 0", skinId);
        skinId = 0;
    }
    // Negative ids are already replaced, so an id without table colours lies above the tables.
    if (!hasSkinColors(skinId))
        return SkinLook{engine::Color3B::white(), engine::Color3B::black(), true};
    return SkinLook{skinMainColors[skinId], skinBackgroundColors[skinId], false};
}

engine::Color3B pressedColorOf(const engine::Color3B& color) {
    return engine::Color3B(darkened(color.r), darkened(color.g), darkened(color.b));
}
