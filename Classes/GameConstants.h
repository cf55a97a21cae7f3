// Constants every screen shares: font files and the skin colour tables (indexed by skin id 0 to
// 8; the rainbow skin 9 has no entry and runs its colour animation instead).
#pragma once

#include "engine/Types.h"

constexpr const char* kMainFont = "main_font.ttf";
constexpr const char* kScoreLargeFont = "score_large_font.fnt";
constexpr const char* kSelectStageFont = "select_stage_font.fnt";
constexpr const char* kSelectCountFont = "select_count_font.fnt";

constexpr int kSkinTableSize = 9;
constexpr int kRainbowSkinId = 9;
constexpr int kSkinCount = 10;

// Rope colours.
constexpr engine::Color3B skinMainColors[kSkinTableSize] = {
    {0, 0, 0},     {255, 0, 0},   {0, 153, 76},  {204, 0, 102},   {0, 0, 255},
    {255, 128, 0}, {102, 0, 204}, {255, 255, 0}, {255, 255, 255},
};

// Pale play-field backgrounds.
constexpr engine::Color3B skinBackgroundColors[kSkinTableSize] = {
    {255, 255, 255}, {255, 255, 242}, {255, 249, 242}, {255, 249, 242}, {255, 242, 255},
    {249, 255, 242}, {242, 255, 249}, {204, 102, 204}, {0, 0, 0},
};

// Goal gauge and accents.
constexpr engine::Color3B skinAccentColors[kSkinTableSize] = {
    {255, 0, 0},    {0, 0, 242},    {102, 102, 204}, {51, 127, 179}, {102, 204, 102},
    {127, 51, 204}, {204, 51, 127}, {102, 204, 102}, {255, 0, 0},
};

// True for the ids that index the tables.
constexpr bool hasSkinColors(int skinId) {
    return skinId >= 0 && skinId < kSkinTableSize;
}
