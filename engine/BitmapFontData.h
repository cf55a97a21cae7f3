// AngelCode bitmap fonts in the text format (.fnt), as plain data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct BitmapGlyph {
    uint32_t id = 0;  // Unicode code point
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

struct BitmapFontData {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    int fontSize = 0;                // "size" of the info line, in pixels
    std::vector<std::string> pages;  // file names as written, by page id
    std::map<uint32_t, BitmapGlyph> glyphs;
    std::map<uint64_t, int> kernings;  // (first << 32 | second) -> amount

    int kerning(uint32_t first, uint32_t second) const;
};

// False (with a log line naming `fontName`) when the text is not a usable font: no common line,
// no page, or a malformed line.
bool parseBitmapFont(const std::string& text, const std::string& fontName, BitmapFontData& out);

}  // namespace engine
