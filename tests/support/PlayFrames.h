// The play field's sprite frames for tests and benchmarks: the game's own sheet from the
// assets, with the asset search paths and content scale of the game.
#pragma once

#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

namespace testsupport {

constexpr const char* kPlaySheet = "main_gameimage.plist";

// Points the asset lookup at the source tree's assets and loads the play sheet unless it is
// loaded already; false (logged by the cache) when the sheet cannot be read.
inline bool loadPlayFrames() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) + "/assets");
    files.setSearchPaths({"data", "fonts", "images", "sounds"});
    engine::Director::getInstance().setContentScaleFactor(2.f);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    return cache.isSheetLoaded(kPlaySheet) || cache.addSpriteFramesWithFile(kPlaySheet);
}

}  // namespace testsupport
