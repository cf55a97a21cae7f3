// A stage layer (the base or a mechanic) run frame by frame under a stand-in game layer in the
// running scene of a clean game (GameFixture), with the play sprite frames loaded and a stage
// delegate that records what the layer reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "game/StageDelegate.h"
#include "support/GameFixture.h"
#include "support/PlayFrames.h"

namespace testsupport {

// Answers like the game layer and counts points the way the game scene does.
class RecordingStageDelegate : public StageDelegate {
  public:
    void endGame(bool revivable) override { endGames.push_back(revivable); }
    int getScore() override { return score; }
    void updateScore() override {
        ++score;
        ++pointsReported;
        pointFrames.push_back(engine::Director::getInstance().getFrameCount());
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
    std::vector<bool> endGames;  // the revivable flag of each death
    int pointsReported = 0;
    std::vector<uint64_t> pointFrames;  // the frame of each point
};

inline int countChildrenWithTag(const engine::Node& node, int tag) {
    int count = 0;
    for (const auto& child : node.getChildren()) count += child->getTag() == tag ? 1 : 0;
    return count;
}

class StageFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(loadPlayFrames());
        gameLayer = engine::Node::create();
        scene->addChild(gameLayer.get(), 1, 1);
    }

    // A layer of type Layer (made with the delegate) as the stand-in game layer's child.
    template <class Layer>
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

}  // namespace testsupport
