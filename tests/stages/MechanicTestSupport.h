// Shared pieces of the stage mechanic tests: the stage fixture of the test kit
// (support/StageFixture.h) with a seeded random source and steering, mechanics with their inner
// state opened up, and a stand-in game scene for a real game layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "game/GameLayerDelegate.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"
#include "progress/StageData.h"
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

// Stands in for the game scene above a real game layer: counts deaths and points, answers the
// stage record and the skin.
class SceneStandIn : public engine::Layer, public GameLayerDelegate {
  public:
    void endGame(bool, bool) override { ++deaths; }
    int getScore() override { return score; }
    void updateScore() override { ++score; }
    void addScore(int amount, int) override { score += amount; }
    int getBestScore() override { return 0; }
    StageData* getStage() override { return &record; }
    int getSkinColorId() override { return skinId; }

    StageData record;
    int score = 0;
    int deaths = 0;
    int skinId = 0;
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
