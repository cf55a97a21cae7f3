/*
 * Thin helpers over the engine's shared audio player, frame cache and random source. They keep no
 * state of their own, so callers may use them in any order. The animation helpers build on each
 * other: one gathers cached frames into an Animation, the other wraps that in an Animate action
 * ready to run.
 */
#include "CommonFunction.h"

#include <cstdio>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/SpriteFrameCache.h"
#include "progress/PrivateUserDefault.h"

unsigned CommonFunction::myEffectPlayWithFile(const std::string& file) {
    if (!PrivateUserDefault::getSound()) return 0;
    return engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void CommonFunction::stopBackPlayMusic() {
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
}

engine::RefPtr<engine::Animation> CommonFunction::createAnimation(const std::string& format,
                                                                  int first, int last,
                                                                  float delay) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    // The direction is fixed once, so frames 5 to 3 are visited as 5, 4, 3.
    const int step = last >= first ? 1 : -1;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    // The end test sits after the body, so both ends are included and first == last still gives
    // one frame.
    for (int n = first;; n += step) {
        char name[256];
        std::snprintf(name, sizeof name, format.c_str(), n);
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name))
            frames.emplace_back(frame);
        if (n == last) break;
    }
    engine::RefPtr<engine::Animation> animation = engine::Animation::create(frames, delay, 1);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

engine::RefPtr<engine::Animate> CommonFunction::createAnimate(const std::string& format, int first,
                                                              int last, float delay) {
    return engine::Animate::create(createAnimation(format, first, last, delay));
}

int32_t CommonFunction::getRandInt(int32_t a, int32_t b) {
    // Computed in 64 bits so that no range overflows; a range of 0 (b = a - 1) answers a.
    int64_t span = static_cast<int64_t>(b) - static_cast<int64_t>(a) + 1;
    // For a = 3 and b = 7 the range is 5, so a draw of 12 leaves 2 and answers 5. With the full
    // int32_t span the range is 2^32 and the modulo leaves the draw unchanged.
    uint64_t range = static_cast<uint64_t>(span < 0 ? -span : span);
    if (range == 0) return a;
    uint32_t drawn = engine::random32();
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(drawn % range));
}
