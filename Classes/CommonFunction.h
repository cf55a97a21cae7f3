// Utilities every screen shares: sound effects behind the player's sound switch, background
// music, frame animations from numbered frames, and random integers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Animation.h"

class CommonFunction {
  public:
    // Plays the effect once (pitch 1, pan 0, gain 1) when the sound switch is on and answers its
    // id; answers 0 and plays nothing when it is off.
    static unsigned myEffectPlayWithFile(const std::string& file);
    // Stops the background music, keeping its data loaded.
    static void stopBackPlayMusic();
    // Frames `format` with n from `first` to `last` (counting down when last < first), `delay`
    // seconds each, played once, not restoring the original frame. Frames missing from the
    // cache are left out (and logged by the cache).
    static engine::RefPtr<engine::Animation> createAnimation(const std::string& format, int first,
                                                             int last, float delay);
    static engine::RefPtr<engine::Animate> createAnimate(const std::string& format, int first,
                                                         int last, float delay);
    // A value in [a, b], both included (for a <= b), from the engine's 32-bit random source.
    static int32_t getRandInt(int32_t a, int32_t b);
};
