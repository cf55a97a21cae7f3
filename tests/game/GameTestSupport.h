// Shared pieces of the gameplay tests: the play sprite frames, a stage delegate that records what
// the stage reports, stage layers with their inner state opened up, and a fixture that runs a
// stage layer frame by frame under a stand-in game layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"
#include "stages/Stage1Layer.h"
#include "support/GameFixture.h"
#include "support/PlayFrames.h"

namespace gametest {

inline void installPlayFrames() {
    ASSERT_TRUE(testsupport::loadPlayFrames());
}

class RecordingStageDelegate : public StageDelegate {
  public:
    void endGame(bool revivable) override { endGames.push_back(revivable); }
    int getScore() override { return score; }
    void updateScore() override {
        ++score;
        ++pointsReported;
    }
    int getStageScore() override { return stageScore; }
    int getStageBalanceVar() override { return balance; }
    int getSkinColorId() override { return skinId; }
    int getBestScore() override { return bestScore; }

    int score = 0;
    int stageScore = 1000;
    int balance = 0;
    int skinId = 0;
    int bestScore = 0;
    std::vector<bool> endGames;  // the revivable flag of each report
    int pointsReported = 0;
};

// Stage layers with the state a test sets up or inspects made public.
class OpenStageLayer : public StageLayer {
  public:
    using StageLayer::blinkStep;
    using StageLayer::diePosition;
    using StageLayer::isUndead;
    using StageLayer::ropeDataMap;
    using StageLayer::speedY;
};

class OpenStage1Layer : public Stage1Layer {
  public:
    using Stage1Layer::barGap;
    using Stage1Layer::bars;
    using Stage1Layer::barTurn;
    using StageLayer::isUndead;
    using StageLayer::speedY;
};

inline int countChildrenWithTag(const engine::Node& node, int tag) {
    int count = 0;
    for (const auto& child : node.getChildren()) count += child->getTag() == tag ? 1 : 0;
    return count;
}

inline int countPlayed(const std::string& file) {
    int count = 0;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getCalls()) {
        count += call.op == "playEffect" && call.file == file ? 1 : 0;
    }
    return count;
}

// A stage layer under a stand-in game layer, in the running scene of a clean game.
class StageFixture : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        installPlayFrames();
        gameLayer = engine::Node::create();
        scene->addChild(gameLayer.get(), 1, 1);
    }

    template <class Layer = OpenStageLayer>
    Layer* build() {
        engine::RefPtr<Layer> layer = engine::makeRef<Layer>(&delegate);
        EXPECT_TRUE(layer);
        if (!layer) return nullptr;
        gameLayer->addChild(layer.get(), 2, 2);
        return layer.get();
    }

    RecordingStageDelegate delegate;
    engine::RefPtr<engine::Node> gameLayer;
};

}  // namespace gametest
