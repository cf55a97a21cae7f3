// The committed main font is cut to the characters the game draws (tools/assetgen/font_cut.py):
// a text written later with a character the cut lacks would show an empty box, so every string
// literal of the game's sources is looked up in the font the game ships.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Code points of UTF-8 `text` (no validation: the sources are UTF-8).
std::set<char32_t> codePoints(const std::string& text) {
    std::set<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.insert(point);
        i += length;
    }
    return points;
}

// The bodies of the string literals of C++ `source`, comments and character literals skipped
// and escapes dropped.
std::string literalText(const std::string& source) {
    std::string text;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (source[i] == '"' || source[i] == '\'') {
            const char quote = source[i];
            for (++i; i < source.size() && source[i] != quote && source[i] != '\n'; ++i) {
                if (source[i] == '\\')
                    ++i;
                else if (quote == '"')
                    text += source[i];
            }
        }
    }
    return text;
}

std::set<char32_t> gameCharacters() {
    std::set<char32_t> wanted;
    const std::filesystem::path classes = std::filesystem::path(TWINESTEP_SOURCE_DIR) / "Classes";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(classes)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        for (char32_t point : codePoints(literalText(source.str())))
            if (point >= 0x20) wanted.insert(point);
    }
    return wanted;
}

TEST(MainFontCoverageTest, TheShippedFontHasEveryCharacterOfTheGamesTexts) {
    std::set<char32_t> wanted = gameCharacters();
    // The reading of the sources found the labels' Japanese ("ステージ", "失敗", "！").
    for (char32_t expected : {U'ス', U'失', U'！'}) EXPECT_EQ(wanted.count(expected), 1u);
    for (char32_t c = 0x20; c < 0x7F; ++c) wanted.insert(c);

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const std::string path = std::string(TWINESTEP_SOURCE_DIR) + "/assets/fonts/main_font.ttf";
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::string missing;
    for (char32_t point : wanted)
        if (!TTF_GlyphIsProvided32(font, point)) {
            char code[16];
            std::snprintf(code, sizeof(code), " U+%04X", static_cast<unsigned>(point));
            missing += code;
        }
    EXPECT_EQ(missing, "") << "run bash tools/generate-assets.sh: the font lacks these";
    // A character no text uses is not carried: the font really is the cut one.
    EXPECT_FALSE(TTF_GlyphIsProvided32(font, U'鬱'));
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace
