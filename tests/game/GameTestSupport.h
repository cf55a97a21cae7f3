// Shared pieces of the gameplay tests: the play sprite frames, stage layers with their inner
// state opened up, and the stage fixture of the test kit (support/StageFixture.h) building the
// base stage layer by default.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"
#include "support/PlayFrames.h"
#include "support/StageFixture.h"

namespace gametest {

inline void installPlayFrames() {
    ASSERT_TRUE(testsupport::loadPlayFrames());
}

using testsupport::countChildrenWithTag;
using testsupport::RecordingStageDelegate;

// The stage layer base with the state a test sets up or inspects made public.
class OpenStageLayer : public StageLayer {
  public:
    using StageLayer::blinkStep;
    using StageLayer::diePosition;
    using StageLayer::isUndead;
    using StageLayer::ropeDataMap;
    using StageLayer::speedY;
};

inline int countPlayed(const std::string& file) {
    int count = 0;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getCalls()) {
        count += call.op == "playEffect" && call.file == file ? 1 : 0;
    }
    return count;
}

// A stage layer under a stand-in game layer, in the running scene of a clean game; built as the
// base stage layer with its state opened up unless a test names another.
class StageFixture : public testsupport::StageFixture {
  protected:
    template <class Layer = OpenStageLayer>
    Layer* build() {
        return testsupport::StageFixture::build<Layer>();
    }
};

}  // namespace gametest
