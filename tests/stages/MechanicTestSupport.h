// Shared pieces of the stage mechanic tests: the stage fixture of the test kit
// (support/StageFixture.h) with a seeded random source and steering, and mechanics with their
// inner state opened up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"
#include "support/PlayFrames.h"
#include "support/StageFixture.h"

namespace mechtest {

constexpr float kWidth = 320.f;
constexpr float kHeight = 480.f;
constexpr uint64_t kSeed = 20240611;

using testsupport::countChildrenWithTag;
using testsupport::RecordingStageDelegate;

// A mechanic with the base state a test sets up or inspects made public.
template <class Mechanic>
class Open : public Mechanic {
  public:
    using Mechanic::gameEnd;
    using StageLayer::isGameEnd;
    using StageLayer::isUndead;
    using StageLayer::ropeRemoveMargin;
    using StageLayer::speedY;
};

// A mechanic under a stand-in game layer in the running scene, with a seeded random source.
class MechanicFixture : public testsupport::StageFixture {
  protected:
    void SetUp() override {
        StageFixture::SetUp();
        engine::seedRandom(kSeed);
        engine::AudioEngine::getInstance().clearCalls();
    }
    void TearDown() override {
        StageFixture::TearDown();
        engine::resetRandomSource();
    }

    // Holds the finger down or up for this frame.
    static void finger(StageLayer& layer, bool down) {
        if (down == layer.getIsTouching()) return;
        if (down) {
            layer.touchBegan(engine::Vec2());
        } else {
            layer.touchEnded(engine::Vec2());
        }
    }

    // Steers the head towards `targetY` for this frame: the vertical speed follows the speed
    // that lets the head stop there (it gains or loses 0.1 point per frame per frame).
    static void steer(StageLayer& layer, float targetY) {
        const float gap = targetY - layer.getPlayer()->getPositionY();
        const float wanted = std::max(-4.f, std::min(4.f, gap * 0.05f));
        finger(layer, layer.getSpeedY() < wanted);
    }
};

}  // namespace mechtest
