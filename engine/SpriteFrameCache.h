// Sprite frames by name, filled from sprite sheets.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Loads a sheet (property list on the search paths) and its texture, which is looked up
    // beside the sheet. False, with a log line naming the file, when the sheet or its texture
    // is missing or malformed. Frames already cached under the same name are replaced.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // Forgets the frames that a sheet added. A name that another loaded sheet also has goes back
    // to that sheet's frame.
    void removeSpriteFramesFromFile(const std::string& plistFile);
    bool isSheetLoaded(const std::string& plistFile) const;

    void addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name);
    // Null, with a log line naming the frame, when it is unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeAll();

  private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    struct SheetEntry {
        std::string sheet;
        std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> frames;
    };
    // Loaded sheets, oldest first.
    std::vector<SheetEntry> sheets_;
};

}  // namespace engine
