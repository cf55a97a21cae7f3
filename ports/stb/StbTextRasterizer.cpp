// Labels' text through stb_truetype: the browser's text rasterizer. Sizes are em sizes in pixels
// and a line is ascent to descent, with the font's line gap between lines, as SDL_ttf measures.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextRasterizer.h"
#include "engine/UnreadableFiles.h"

namespace engine {
namespace {

// info keeps a pointer into bytes, so the two live together and the string must not change or move
// once the font is initialised. That is why openFont holds each one through a unique_ptr.
struct LoadedFont {
    std::string bytes;
    stbtt_fontinfo info{};
};

// Open fonts, shared by every label for the life of the process; null (logged) when unreadable.
const LoadedFont* openFont(const std::string& path) {
    static std::map<std::string, std::unique_ptr<LoadedFont>> fonts;
    // A file that failed is reported once, for as long as it stays the same.
    static UnreadableFiles unreadable;
    // The key is the path alone: pixel size comes in later, in metricsOf, so one loaded font
    // serves all sizes.
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second.get();
    if (unreadable.isKnown(path)) return nullptr;
    auto font = std::make_unique<LoadedFont>();
    if (!FileUtils::readFileAtPath(path, font->bytes)) {
        log("Label: cannot open font \"%s\": cannot read the file", path.c_str());
        unreadable.remember(path);
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    // Index 0 is the first font of a collection, or the whole of a plain font file; a negative
    // offset means the data is not recognised as a font.
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, data, offset)) {
        log("Label: cannot open font \"%s\": not a TrueType font", path.c_str());
        unreadable.remember(path);
        return nullptr;
    }
    // Stored only once initialised, so the map never holds a null entry; a font that failed above
    // is freed with its local pointer.
    return (fonts[path] = std::move(font)).get();
}

// Pixel measures of one font at one size: ascent runs from the line's top down to the baseline,
// lineSkip from one baseline to the next.
struct Metrics {
    float scale;
    int ascent, height, lineSkip;
};

// Scales font units to pixels. With 1000 units to the em at 24 pixels the scale is 0.024: ascent
// 905 becomes 22, descent -212 becomes 6 below the baseline, and a gap of 33 rounds to 1, so
// height is 28 and lineSkip 29.
Metrics metricsOf(const LoadedFont& font, int pixelSize) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    Metrics m;
    m.scale = stbtt_ScaleForMappingEmToPixels(&font.info, static_cast<float>(pixelSize));
    m.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * m.scale));
    const int below = static_cast<int>(std::ceil(static_cast<float>(-descent) * m.scale));
    m.height = m.ascent + below;
    m.lineSkip = m.height + static_cast<int>(std::lround(static_cast<float>(gap) * m.scale));
    return m;
}

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    // char may be signed; without the cast a byte from 0x80 up could be negative and pass as
    // ASCII.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    // The index must be below the size on entry. One byte is consumed whatever it holds, which
    // guarantees that the loop in splitLines ends.
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and 3 << 6 | 29
    // gives E9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so it starts the next code point: C3
        // 41 yields U+FFFD, then "A".
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// Starts with one line, so empty text still has a line and "a\n" has two, the last one empty.
// rasterizeText relies on this when it subtracts 1 from the line count.
std::vector<std::vector<int>> splitLines(const std::string& text) {
    std::vector<std::vector<int>> lines(1);
    size_t i = 0;
    while (i < text.size()) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<int>(cp));
    }
    return lines;
}

// Sums advances and the kerning between neighbours, with none after the last glyph. The drawing
// loop in rasterizeText moves its pen by the same sums; change both together or alignment drifts.
float lineWidth(const LoadedFont& font, const Metrics& m, const std::vector<int>& line) {
    float x = 0.f;
    for (size_t k = 0; k < line.size(); ++k) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, line[k], &advance, &bearing);
        x += static_cast<float>(advance) * m.scale;
        if (k + 1 < line.size())
            x += static_cast<float>(
                     stbtt_GetCodepointKernAdvance(&font.info, line[k], line[k + 1])) *
                 m.scale;
    }
    return x;
}

}  // namespace

bool fontLineHeight(const std::string& fontPath, int pixelSize, int& height) {
    const LoadedFont* font = openFont(fontPath);
    if (!font) return false;
    height = metricsOf(*font, pixelSize).height;
    return true;
}

// Works in two passes: the first measures all lines to size the bitmap, the second draws each
// glyph into a one-byte coverage map, which is then expanded to RGBA.
RefPtr<Texture> rasterizeText(const std::string& fontPath, int pixelSize, const std::string& text,
                              TextHAlignment alignment) {
    const LoadedFont* font = openFont(fontPath);
    if (!font) return nullptr;
    const Metrics m = metricsOf(*font, pixelSize);
    const std::vector<std::vector<int>> lines = splitLines(text);
    std::vector<float> widths;
    float widest = 0.f;
    for (const auto& line : lines) {
        widths.push_back(lineWidth(*font, m, line));
        widest = std::max(widest, widths.back());
    }
    // At least one pixel wide, so empty text still gives a texture one line high.
    const int width = std::max(1, static_cast<int>(std::ceil(widest)));
    // The gap counts only between lines: with height 28 and lineSkip 29, three lines take 28 + 2 *
    // 29 = 86 pixels.
    const int height = m.height + m.lineSkip * static_cast<int>(lines.size() - 1);
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = 0.f;
        // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 when set right.
        if (alignment == TextHAlignment::Center) x = (widest - widths[li]) * 0.5f;
        if (alignment == TextHAlignment::Right) x = widest - widths[li];
        const int baseline = m.ascent + m.lineSkip * static_cast<int>(li);
        const std::vector<int>& line = lines[li];
        for (size_t k = 0; k < line.size(); ++k) {
            // The pen's fraction goes into the glyph's rendering and its whole part into the
            // position: at 10.25 the glyph is drawn shifted by 0.25 and placed from column 10.
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointBitmapBoxSubpixel(&font->info, line[k], m.scale, m.scale, shift, 0.f,
                                                &x0, &y0, &x1, &y1);
            // The box is relative to the pen and baseline with y pointing down, so y0 is negative
            // for a glyph rising above the baseline.
            const int gx = static_cast<int>(std::floor(x)) + x0, gy = baseline + y0;
            const int gw = x1 - x0, gh = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still advances below.
            if (gw > 0 && gh > 0) {
                std::vector<uint8_t> glyph(static_cast<size_t>(gw) * static_cast<size_t>(gh));
                stbtt_MakeCodepointBitmapSubpixel(&font->info, glyph.data(), gw, gh, gw, m.scale,
                                                  m.scale, shift, 0.f, line[k]);
                for (int row = 0; row < gh; ++row) {
                    const int ty = gy + row;
                    // The bitmap is sized from advances and font metrics, not glyph boxes, so a
                    // glyph may reach past an edge; those pixels are dropped.
                    if (ty < 0 || ty >= height) continue;
                    for (int col = 0; col < gw; ++col) {
                        const int tx = gx + col;
                        if (tx < 0 || tx >= width) continue;
                        uint8_t& cell = coverage[static_cast<size_t>(ty) * width + tx];
                        // Neighbouring boxes can overlap. Taking the larger value keeps the
                        // earlier glyph's edge, which a plain store would overwrite with zeros.
                        cell = std::max(cell, glyph[static_cast<size_t>(row) * gw + col]);
                    }
                }
            }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&font->info, line[k], &advance, &bearing);
            x += static_cast<float>(advance) * m.scale;
            if (k + 1 < line.size())
                x += static_cast<float>(
                         stbtt_GetCodepointKernAdvance(&font->info, line[k], line[k + 1])) *
                     m.scale;
        }
    }
    std::vector<uint8_t> rgba(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // White at every pixel, with coverage only in alpha, so soft edges carry no dark fringe.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    return Texture::createFromPixels(width, height, std::move(rgba), fontPath);
}

}  // namespace engine
