// Bitmap font descriptions (.fnt text) from a hostile file: parseBitmapFont either refuses the text
// and leaves nothing behind, or answers a font whose every glyph has a page to be drawn from.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "engine/BitmapFontData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool hasParentComponent(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFontData font;
    font.lineHeight = 99;
    if (!engine::parseBitmapFont(text, "fuzz.fnt", font)) {
        FUZZ_CHECK(font.pages.empty() && font.glyphs.empty() && font.kernings.empty());
        FUZZ_CHECK(font.lineHeight == 0);
        FUZZ_CHECK(!quiet.lines().empty());
        return 0;
    }
    FUZZ_CHECK(!font.pages.empty());
    for (const std::string& page : font.pages) {
        FUZZ_CHECK(!page.empty());
        // The name a label would load the page by stays below the font's folder.
        const std::string joined = engine::FileUtils::joinInside("fonts", page);
        if (!joined.empty()) {
            FUZZ_CHECK(joined.compare(0, 6, "fonts/") == 0);
            FUZZ_CHECK(!hasParentComponent(joined));
        }
    }
    uint32_t previous = 0;
    for (const auto& [id, glyph] : font.glyphs) {
        FUZZ_CHECK(id == glyph.id);
        FUZZ_CHECK(id <= kMaxCodePoint);
        FUZZ_CHECK(glyph.width >= 0 && glyph.height >= 0);
        FUZZ_CHECK(glyph.page >= 0 && static_cast<size_t>(glyph.page) < font.pages.size());
        (void)font.kerning(previous, id);
        previous = id;
    }
    for (const auto& [pair, amount] : font.kernings)
        FUZZ_CHECK(font.kerning(static_cast<uint32_t>(pair >> 32), static_cast<uint32_t>(pair)) ==
                   amount);
    return 0;
}
