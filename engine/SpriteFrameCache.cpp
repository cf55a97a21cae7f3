/*
 * Loads sprite sheets and answers lookups of their frames by name. A load finds and parses the
 * sheet, loads its texture, and only then touches the cache. Two stores work together: a name map
 * that serves lookups, and a list of sheets that remembers what each one added. Removing a sheet
 * uses that list to clear its names or hand them back to another sheet.
 */
#include "engine/SpriteFrameCache.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteSheetData.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    // Allocated once and not deleted, so it stays usable during static destruction at exit.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(plistFile);
    if (path.empty()) {
        log("SpriteFrameCache: sprite sheet \"%s\" not found", plistFile.c_str());
        return false;
    }
    PlistResult plist = readPlistFile(path);
    if (plist.error != PlistError::None) return false;  // readPlistFile logged it
    SpriteSheetData sheet;
    if (!parseSpriteSheet(plist.root.asValueMap(), plistFile, sheet)) return false;

    std::string textureName = sheet.textureFileName;
    if (textureName.empty()) {
        // No texture named: the image beside the sheet with the same base name.
        textureName = plistFile.substr(plistFile.find_last_of('/') + 1);
        // For "sheets/hero.plist" this gives "hero.png"; without a dot, rfind yields npos and the
        // whole name stays before ".png".
        size_t dot = textureName.rfind('.');
        textureName = textureName.substr(0, dot) + ".png";
    }
    std::string texturePath = FileUtils::joinInside(FileUtils::directoryOf(path), textureName);
    if (texturePath.empty()) {
        log("SpriteFrameCache: sprite sheet \"%s\" names a texture outside its folder: \"%s\"",
            plistFile.c_str(), textureName.c_str());
        return false;
    }
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: texture \"%s\" of sprite sheet \"%s\" cannot be loaded",
            textureName.c_str(), plistFile.c_str());
        return false;
    }
    // Runs only after everything has loaded, so a failed reload leaves the old frames in place; a
    // successful one makes the sheet the newest.
    removeSpriteFramesFromFile(plistFile);
    SheetEntry entry;
    entry.sheet = plistFile;
    for (const SheetFrame& f : sheet.frames) {
        RefPtr<SpriteFrame> frame = SpriteFrame::create(texture, f.rectInPixels, f.rotated,
                                                        f.offsetInPixels, f.originalSizeInPixels);
        frames_[f.name] = frame;
        // Both stores share the frame, so the sheet still holds it after a later sheet takes over
        // the name.
        entry.frames.emplace_back(f.name, frame);
    }
    sheets_.push_back(std::move(entry));
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    auto it = std::find_if(sheets_.begin(), sheets_.end(),
                           [&](const SheetEntry& e) { return e.sheet == plistFile; });
    if (it == sheets_.end()) return;
    // Taken out of the list before the loop, so the search for another provider cannot find this
    // sheet again.
    SheetEntry removed = std::move(*it);
    sheets_.erase(it);
    for (const auto& entry : removed.frames) {
        // A plain reference, not a structured binding: C++17 lambdas cannot capture those.
        const std::string& name = entry.first;
        auto cached = frames_.find(name);
        if (cached == frames_.end() || cached->second != entry.second) continue;  // replaced since
        frames_.erase(cached);
        // The newest other sheet with that name provides it again.
        for (auto other = sheets_.rbegin(); other != sheets_.rend(); ++other) {
            auto found = std::find_if(other->frames.begin(), other->frames.end(),
                                      [&](const auto& named) { return named.first == name; });
            if (found != other->frames.end()) {
                frames_[name] = found->second;
                break;
            }
        }
    }
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plistFile) const {
    return std::any_of(sheets_.begin(), sheets_.end(),
                       [&](const SheetEntry& e) { return e.sheet == plistFile; });
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    // Belongs to no sheet: removing a sheet leaves this frame alone, and once it is replaced it
    // cannot come back.
    if (frame) frames_[name] = frame;
}

// The pointer is borrowed from the cache; a caller that keeps it past a removal must hold its own
// reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) > 0;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace engine
