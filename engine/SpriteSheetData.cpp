/*
 * Turns the parsed property list of a sprite sheet into plain frame records. parseSpriteSheet
 * settles the format, then the texture name and size, and then reads the frames one by one. The
 * format decides which keys readFrame looks up; the numbers inside those fields are written as
 * strings in braces, which BraceReader takes apart. A bad format stops the whole sheet, while a
 * bad frame costs only itself.
 */
#include "engine/SpriteSheetData.h"

#include <cmath>
#include <cstdlib>

#include "engine/Log.h"

namespace engine {
namespace {

// Past 2^24 pixels a float no longer holds every whole pixel, and no texture is that large;
// bounding each number keeps every sum of them (a rectangle's far edge) finite.
constexpr float kMaxCoordinate = 16777216.f;

// Reads the brace notation of sheets ("{a,b}", "{{a,b},{c,d}}"), allowing spaces around each part.
class BraceReader {
  public:
    // Keeps a reference to the text, which must outlive the reader.
    explicit BraceReader(const std::string& text) : text_(text) {}

    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    // Moves past the character only when it matches; leading spaces are consumed either way.
    bool expect(char c) {
        skipSpaces();
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool atEnd() {
        skipSpaces();
        return pos_ == text_.size();
    }

  private:
    void skipSpaces() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool number(float& out) {
        skipSpaces();
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        float value = std::strtof(start, &end);
        // strtof also accepts "nan" and "inf"; the negated comparison refuses both, since a
        // comparison with NaN is false. An unmoved end means no number was there.
        if (end == start || !(std::fabs(value) <= kMaxCoordinate)) return false;
        pos_ += static_cast<size_t>(end - start);
        out = value;
        return true;
    }

    const std::string& text_;
    size_t pos_ = 0;
};

const Value* field(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

bool pointField(const ValueMap& map, const char* key, Vec2& out) {
    const Value* value = field(map, key);
    return value && value->getType() == Value::Type::String &&
           parsePointString(value->asString(), out);
}

bool sizeField(const ValueMap& map, const char* key, Size& out) {
    Vec2 pair;
    // A zero side passes; only negative ones are refused. `out` stays untouched on failure.
    if (!pointField(map, key, pair) || pair.x < 0.f || pair.y < 0.f) return false;
    out = Size(pair.x, pair.y);
    return true;
}

bool rectField(const ValueMap& map, const char* key, Rect& out) {
    const Value* value = field(map, key);
    // The size is checked after parsing, so `out` may already hold the rectangle when a negative
    // side is refused.
    return value && value->getType() == Value::Type::String &&
           parseRectString(value->asString(), out) && out.size.width >= 0.f &&
           out.size.height >= 0.f;
}

bool boolField(const ValueMap& map, const char* key) {
    // A missing flag counts as false, not as an error.
    const Value* value = field(map, key);
    return value && value->asBool();
}

// Fills `frame` from one entry; the name of the first missing or malformed field otherwise.
const char* readFrame(const ValueMap& entry, int format, SheetFrame& frame) {
    Rect upright;
    if (format == 3) {
        if (!rectField(entry, "textureRect", upright)) return "textureRect";
        if (!pointField(entry, "spriteOffset", frame.offsetInPixels)) return "spriteOffset";
        if (!sizeField(entry, "spriteSourceSize", frame.originalSizeInPixels))
            return "spriteSourceSize";
        frame.rotated = boolField(entry, "textureRotated");
    } else {
        if (!rectField(entry, "frame", upright)) return "frame";
        if (!pointField(entry, "offset", frame.offsetInPixels)) return "offset";
        if (!sizeField(entry, "sourceSize", frame.originalSizeInPixels)) return "sourceSize";
        frame.rotated = format == 2 && boolField(entry, "rotated");
    }
    frame.rectInPixels = upright;
    // The sheet gives the upright size: 30x50 at (10,20), when rotated, covers 50x30 at the same
    // corner.
    if (frame.rotated) frame.rectInPixels.size = Size(upright.size.height, upright.size.width);
    return nullptr;
}

// Sheets without a metadata format are told by the keys of their first frame.
int guessFormat(const ValueMap& frames) {
    // An empty map has no first frame to look at; either format would do then.
    if (frames.empty()) return 2;
    const ValueMap& first = frames.begin()->second.asValueMap();
    return field(first, "textureRect") ? 3 : 2;
}

}  // namespace

bool parsePointString(const std::string& text, Vec2& out) {
    BraceReader reader(text);
    float x = 0.f, y = 0.f;
    if (!reader.pair(x, y) || !reader.atEnd()) return false;
    out = Vec2(x, y);
    return true;
}

bool parseRectString(const std::string& text, Rect& out) {
    BraceReader reader(text);
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    // "{{2,3},{40,50}}" gives x 2, y 3, w 40, h 50; other text after the last brace makes it
    // malformed.
    if (!reader.expect('{') || !reader.pair(x, y) || !reader.expect(',') || !reader.pair(w, h) ||
        !reader.expect('}') || !reader.atEnd())
        return false;
    out = Rect(x, y, w, h);
    return true;
}

bool parseSpriteSheet(const ValueMap& plist, const std::string& sheetName, SpriteSheetData& out) {
    // Cleared first, and both failure returns come before anything is filled in, so `out` is empty
    // whenever this returns false.
    out = SpriteSheetData();
    const Value* framesValue = field(plist, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::Dictionary) {
        log("SpriteSheet: %s has no \"frames\" dictionary", sheetName.c_str());
        return false;
    }
    const ValueMap& frames = framesValue->asValueMap();
    const Value* metadataValue = field(plist, "metadata");
    // A missing metadata entry reads as the shared empty dictionary.
    const ValueMap& metadata = metadataValue ? metadataValue->asValueMap() : Value().asValueMap();

    // The guess holds only when the metadata names no format; a format that is there but is not an
    // integer, say the string "2", is refused rather than guessed.
    int format = guessFormat(frames);
    if (const Value* formatValue = field(metadata, "format")) {
        format = formatValue->asInt();
        if (formatValue->getType() != Value::Type::Integer || format < 1 || format > 3) {
            log("SpriteSheet: %s has format %s; only formats 1, 2 and 3 are read",
                sheetName.c_str(), formatValue->asString().c_str());
            return false;
        }
    }

    const Value* real = field(metadata, "realTextureFileName");
    const Value* plain = field(metadata, "textureFileName");
    if (real && !real->asString().empty()) {
        out.textureFileName = real->asString();
    } else if (plain) {
        out.textureFileName = plain->asString();
    }

    Size textureSize;
    // Without a readable size the bounds check below is skipped, and frames are accepted wherever
    // they lie.
    const bool knowsSize = sizeField(metadata, "size", textureSize);

    for (const auto& [name, entryValue] : frames) {
        SheetFrame frame;
        frame.name = name;
        if (entryValue.getType() != Value::Type::Dictionary) {
            log("SpriteSheet: %s: frame %s is not a dictionary; left out", sheetName.c_str(),
                name.c_str());
            continue;
        }
        if (const char* bad = readFrame(entryValue.asValueMap(), format, frame)) {
            log("SpriteSheet: %s: frame %s has a missing or malformed \"%s\"; left out",
                sheetName.c_str(), name.c_str(), bad);
            continue;
        }
        // Uses the rectangle as stored, already turned for a rotated frame. Touching the edge is
        // allowed: in a texture 512 wide, x 480 with width 32 ends at 512 and stays, while width
        // 40 ends at 520 and is left out.
        const Rect& r = frame.rectInPixels;
        if (knowsSize && (r.getMinX() < 0.f || r.getMinY() < 0.f ||
                          r.getMaxX() > textureSize.width || r.getMaxY() > textureSize.height)) {
            log("SpriteSheet: %s: frame %s lies outside the %gx%g texture; left out",
                sheetName.c_str(), name.c_str(), textureSize.width, textureSize.height);
            continue;
        }
        out.frames.push_back(std::move(frame));
    }
    // True even when no frame survived; the caller then gets an empty list.
    return true;
}

}  // namespace engine
