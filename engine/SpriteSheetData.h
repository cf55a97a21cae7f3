// The frames of a texture-packer sprite sheet (property list formats 1, 2 and 3), as plain data.
// Rotated frames are stored in the texture turned 90 degrees clockwise: the top edge of the
// upright frame lies along the right edge of its rectangle in the texture.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {

struct SheetFrame {
    std::string name;
    // Where the frame lies in the texture: pixels, origin at the image's top-left corner, y down.
    // For a rotated frame this is the rectangle it covers as stored, so its width is the upright
    // trimmed frame's height.
    Rect rectInPixels;
    bool rotated = false;
    // Centre of the trimmed rect relative to the centre of the original, y up.
    Vec2 offsetInPixels;
    Size originalSizeInPixels;  // untrimmed size
};

struct SpriteSheetData {
    // As written in the metadata (realTextureFileName when not empty, else textureFileName); ""
    // when absent. Join it to the sheet's folder with FileUtils::joinInside.
    std::string textureFileName;
    std::vector<SheetFrame> frames;  // in frame-name order
};

// False (with a log line naming `sheetName`) when the dictionary is not a sprite sheet: no
// "frames" dictionary or an unknown format. A frame with missing or malformed fields, or one that
// lies outside the texture size given in the metadata, is left out with a log line.
bool parseSpriteSheet(const ValueMap& plist, const std::string& sheetName, SpriteSheetData& out);

// "{x,y}" and "{{x,y},{w,h}}" as written in sheets; false when malformed, which includes a number
// beyond +-2^24 (16777216) pixels, past any texture.
bool parsePointString(const std::string& text, Vec2& out);
bool parseRectString(const std::string& text, Rect& out);

}  // namespace engine
