// TrueType text to pixels, for labels. Each port's build supplies the one implementation (a font
// library of its platform). Fonts stay open for the life of the process.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Texture.h"

namespace engine {

// The height of a line of the font at `pixelSize`; false (logged) when the font cannot be opened.
bool fontLineHeight(const std::string& fontPath, int pixelSize, int& height);

// White glyphs on transparent pixels; lines break only at "\n" and are aligned within the widest.
// Null (logged) when the font cannot be opened or the text cannot be drawn. `text` is not empty.
RefPtr<Texture> rasterizeText(const std::string& fontPath, int pixelSize, const std::string& text,
                              TextHAlignment alignment);

}  // namespace engine
