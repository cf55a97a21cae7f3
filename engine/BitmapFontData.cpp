/*
 * Parses the text form of a bitmap font description into pages, glyphs and kerning pairs.
 * parseBitmapFont cuts the text into lines, splitLine breaks each into a tag and attributes, and
 * readLine sends them to the reader for that tag, which pulls typed values through LineFields. The
 * first bad line stops the parse, with its reason passed back through one shared error string.
 * Checks that span lines, such as a glyph's page being present, wait until the whole text is read.
 * On failure the output is reset, so callers never see a half-filled font.
 */
#include "engine/BitmapFontData.h"

#include <cerrno>
#include <cstdlib>

#include "engine/Log.h"

namespace engine {
namespace {

// Bounds that keep every later sum of coordinates far from overflow.
constexpr long kMaxMagnitude = 1L << 24;
constexpr int kMaxPages = 256;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

struct Attribute {
    std::string key, value;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits "tag key=value key="quoted value" ..." into its tag and attributes.
bool splitLine(const std::string& line, std::string& tag, std::vector<Attribute>& attributes,
               std::string& error) {
    // An empty or blank line gives an empty tag and no attributes, and counts as success.
    size_t pos = 0;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    tag = line.substr(start, pos - start);
    attributes.clear();
    while (true) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        if (pos >= line.size()) return true;
        size_t keyStart = pos;
        while (pos < line.size() && line[pos] != '=' && !isBlank(line[pos])) ++pos;
        // A key must touch its equals sign: in "x = 5" the key ends at the blank and the line is
        // rejected.
        if (pos >= line.size() || line[pos] != '=') {
            error = "\"" + line.substr(keyStart, pos - keyStart) + "\" has no value";
            return false;
        }
        Attribute attribute;
        attribute.key = line.substr(keyStart, pos - keyStart);
        ++pos;
        if (pos < line.size() && line[pos] == '"') {
            // Blanks inside quotes belong to the value, and there is no escape for a quote within
            // it.
            size_t close = line.find('"', pos + 1);
            if (close == std::string::npos) {
                error = "unterminated quote after " + attribute.key + "=";
                return false;
            }
            attribute.value = line.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            size_t valueStart = pos;
            while (pos < line.size() && !isBlank(line[pos])) ++pos;
            attribute.value = line.substr(valueStart, pos - valueStart);
        }
        attributes.push_back(std::move(attribute));
    }
}

class LineFields {
  public:
    // Both references are borrowed: the attributes and the error string must outlive this object.
    LineFields(const std::vector<Attribute>& attributes, std::string& error)
        : attributes_(attributes), error_(error) {}

    // Leaves `out` alone when the key is absent; false when the value is not a bounded integer.
    bool integer(const char* key, int& out) {
        // The scan goes on after a match, so with a repeated key the last value wins, and each one
        // must be valid.
        for (const Attribute& a : attributes_) {
            if (a.key != key) continue;
            // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE
            // would reject a good value.
            errno = 0;
            char* end = nullptr;
            long n = std::strtol(a.value.c_str(), &end, 10);
            // The end check refuses trailing text: "12px" stops at the p.
            if (a.value.empty() || end != a.value.c_str() + a.value.size() || errno == ERANGE ||
                n > kMaxMagnitude || n < -kMaxMagnitude) {
                error_ = std::string(key) + "=" + a.value + " is not a usable integer";
                return false;
            }
            out = static_cast<int>(n);
        }
        return true;
    }

    bool text(const char* key, std::string& out) const {
        // Unlike integer, the first match wins here.
        for (const Attribute& a : attributes_)
            if (a.key == key) {
                out = a.value;
                return true;
            }
        return false;
    }

  private:
    const std::vector<Attribute>& attributes_;
    std::string& error_;
};

bool readChar(LineFields& fields, BitmapGlyph& glyph, std::string& error) {
    // Stays -1 when the line has no id, which the range check below then rejects; other absent
    // fields keep the glyph's defaults.
    int id = -1;
    if (!fields.integer("id", id) || !fields.integer("x", glyph.x) ||
        !fields.integer("y", glyph.y) || !fields.integer("width", glyph.width) ||
        !fields.integer("height", glyph.height) || !fields.integer("xoffset", glyph.xOffset) ||
        !fields.integer("yoffset", glyph.yOffset) || !fields.integer("xadvance", glyph.xAdvance) ||
        !fields.integer("page", glyph.page))
        return false;
    if (id < 0 || static_cast<uint32_t>(id) > kMaxCodePoint) {
        error = "char id " + std::to_string(id) + " is not a code point";
        return false;
    }
    if (glyph.width < 0 || glyph.height < 0 || glyph.page < 0) {
        error = "char " + std::to_string(id) + " has a negative size or page";
        return false;
    }
    glyph.id = static_cast<uint32_t>(id);
    return true;
}

bool readKerning(LineFields& fields, BitmapFontData& font, std::string& error) {
    // A missing first or second stays -1 and is rejected below; a missing amount means 0.
    int first = -1, second = -1, amount = 0;
    if (!fields.integer("first", first) || !fields.integer("second", second) ||
        !fields.integer("amount", amount))
        return false;
    if (first < 0 || second < 0) {
        error = "kerning pair is missing or negative";
        return false;
    }
    // The pair is packed with first in the upper 32 bits: 1 and 2 give 4294967298. The widening
    // cast must come before the shift, and kerning has to build its key the same way.
    font.kernings[static_cast<uint64_t>(first) << 32 | static_cast<uint32_t>(second)] = amount;
    return true;
}

bool readPage(LineFields& fields, BitmapFontData& font, std::string& error) {
    int id = -1;
    std::string file;
    if (!fields.integer("id", id)) return false;
    // The id sets the vector's length below, so this limit also bounds how far it can grow.
    if (id < 0 || id >= kMaxPages) {
        error = "page id " + std::to_string(id) + " out of range";
        return false;
    }
    if (!fields.text("file", file) || file.empty()) {
        error = "page " + std::to_string(id) + " names no file";
        return false;
    }
    // Pages may come in any order; id 2 first makes three slots, and 0 and 1 stay empty until
    // named.
    if (font.pages.size() <= static_cast<size_t>(id))
        font.pages.resize(static_cast<size_t>(id) + 1);
    font.pages[static_cast<size_t>(id)] = file;
    return true;
}

bool readLine(const std::string& tag, LineFields& fields, BitmapFontData& font, bool& sawCommon,
              std::string& error) {
    if (tag == "info") {
        int size = 0;
        if (!fields.integer("size", size)) return false;
        // A negative size asks for matching the cell height; the pixel size is the same.
        font.fontSize = size < 0 ? -size : size;
        return true;
    }
    if (tag == "common") {
        sawCommon = true;
        return fields.integer("lineHeight", font.lineHeight) && fields.integer("base", font.base) &&
               fields.integer("scaleW", font.scaleW) && fields.integer("scaleH", font.scaleH);
    }
    if (tag == "page") return readPage(fields, font, error);
    if (tag == "char") {
        BitmapGlyph glyph;
        if (!readChar(fields, glyph, error)) return false;
        font.glyphs[glyph.id] = glyph;
        return true;
    }
    if (tag == "kerning") return readKerning(fields, font, error);
    // "chars", "kernings" and tags of other tools carry nothing needed here.
    return true;
}

}  // namespace

int BitmapFontData::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings.find(static_cast<uint64_t>(first) << 32 | second);
    return it == kernings.end() ? 0 : it->second;
}

bool parseBitmapFont(const std::string& text, const std::string& fontName, BitmapFontData& out) {
    out = BitmapFontData();
    bool sawCommon = false;
    size_t lineStart = 0;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first tag.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) lineStart = 3;
    int lineNumber = 0;
    std::string tag, error;
    std::vector<Attribute> attributes;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        // Windows line endings leave a carriage return that would stick to the last value.
        if (!line.empty() && line.back() == '\r') line.pop_back();

        error.clear();
        bool ok = splitLine(line, tag, attributes, error);
        if (ok && !tag.empty()) {
            LineFields fields(attributes, error);
            ok = readLine(tag, fields, out, sawCommon, error);
        }
        if (!ok) {
            log("BitmapFont: %s line %d: %s", fontName.c_str(), lineNumber, error.c_str());
            out = BitmapFontData();
            return false;
        }
    }

    std::string problem;
    if (!sawCommon) problem = "no common line";
    if (problem.empty() && out.pages.empty()) problem = "no page";
    // An empty name is a slot that resize made and no page line filled.
    for (size_t i = 0; problem.empty() && i < out.pages.size(); ++i)
        if (out.pages[i].empty()) problem = "page " + std::to_string(i) + " is missing";
    // Checked only now because a char line may come before the page it uses.
    for (const auto& [id, glyph] : out.glyphs) {
        if (!problem.empty()) break;
        if (static_cast<size_t>(glyph.page) >= out.pages.size())
            problem = "char " + std::to_string(id) + " uses page " + std::to_string(glyph.page) +
                      ", which is not given";
    }
    if (!problem.empty()) {
        log("BitmapFont: %s: %s", fontName.c_str(), problem.c_str());
        out = BitmapFontData();
        return false;
    }
    return true;
}

}  // namespace engine
