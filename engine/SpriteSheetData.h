// The frames of a texture-packer sprite sheet (property list formats 1, 2 and 3), as plain data.
// Rotated frames are stored in the texture turned 90 degrees clockwise.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {

struct SheetFrame {
    std::string name;
    // Where the frame lies in the texture: origin as stored, size of the upright (unrotated)
    // image; a rotated frame covers rectInPixels.size turned, h x w, in the texture.
    Rect rectInPixels;
    bool rotated = false;
    Vec2 offsetInPixels;         // centre of the trimmed rect relative to the centre of the original
    Size originalSizeInPixels;   // untrimmed size
};

struct SpriteSheetData {
    std::string textureFileName;  // as written in the metadata; "" when absent
    std::vector<SheetFrame> frames;
};

// False (with a log line naming `sheetName`) when the dictionary is not a sprite sheet.
bool parseSpriteSheet(const ValueMap& plist, const std::string& sheetName, SpriteSheetData& out);

// "{x,y}" and "{{x,y},{w,h}}" as written in sheets; false when malformed.
bool parsePointString(const std::string& text, Vec2& out);
bool parseRectString(const std::string& text, Rect& out);

}  // namespace engine
