#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteSheetData.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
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
        size_t dot = textureName.rfind('.');
        textureName = textureName.substr(0, dot) + ".png";
    }
    std::string texturePath = FileUtils::joinInside(FileUtils::directoryOf(path), textureName);
    if (texturePath.empty()) {
        log("SpriteFrameCache: sprite sheet \"%s\" names a texture outside its folder: \"%s\"", plistFile.c_str(),
            textureName.c_str());
        return false;
    }
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: texture \"%s\" of sprite sheet \"%s\" cannot be loaded", textureName.c_str(),
            plistFile.c_str());
        return false;
    }
    std::vector<std::string>& names = framesBySheet_[plistFile];
    names.clear();
    for (const SheetFrame& f : sheet.frames) {
        // The sheet gives a rotated frame's rectangle as stored; a frame keeps its upright size.
        Rect rect = f.rectInPixels;
        if (f.rotated) rect.size = Size(rect.size.height, rect.size.width);
        frames_[f.name] =
            SpriteFrame::create(texture, rect, f.rotated, f.offsetInPixels, f.originalSizeInPixels);
        names.push_back(f.name);
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    auto it = framesBySheet_.find(plistFile);
    if (it == framesBySheet_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    framesBySheet_.erase(it);
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plistFile) const {
    return framesBySheet_.count(plistFile) > 0;
}

void SpriteFrameCache::addSpriteFrame(const RefPtr<SpriteFrame>& frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    framesBySheet_.clear();
}

}  // namespace engine
