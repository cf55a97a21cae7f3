// The sprite frames of the play field for tests and benchmarks: stand-ins of the real art's
// point sizes (content scale 2), plain white, so that sizes and collisions match the game.
#pragma once

#include <SDL.h>

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

namespace testsupport {

struct PlayFrameSize {
    const char* name;
    float width;
    float height;
};
constexpr PlayFrameSize kPlayFrames[] = {
    {"main_rope.png", 10, 10},        {"main_enemy_stage_1.png", 36, 480},
    {"main_effect_star.png", 20, 20}, {"main_effect_broken.png", 6, 14},
    {"main_mark_line.png", 3, 768},   {"main_mark_line_broken.png", 3, 768},
    {"main_mark_best.png", 52, 30},
};
constexpr float kPlayContentScale = 2.f;

// Sets the content scale and adds the frames that the cache does not hold yet; false when a
// texture could not be made.
inline bool installPlayFrames() {
    engine::Director::getInstance().setContentScaleFactor(kPlayContentScale);
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (const PlayFrameSize& frame : kPlayFrames) {
        if (cache.hasSpriteFrame(frame.name)) continue;
        const int w = static_cast<int>(frame.width * kPlayContentScale);
        const int h = static_cast<int>(frame.height * kPlayContentScale);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        SDL_FillRect(surface, nullptr, 0xffffffff);
        engine::RefPtr<engine::Texture> texture = engine::Texture::createFromSurface(surface);
        if (!texture) return false;
        cache.addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, w, h), false,
                                                         engine::Vec2(), engine::Size(w, h)),
                             frame.name);
    }
    return true;
}

}  // namespace testsupport
