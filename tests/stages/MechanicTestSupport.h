// Shared pieces of the stage mechanic tests: the real play sprite sheet, a scratch settings
// store, a stage delegate that records what a mechanic reports, a fixture that runs a mechanic
// frame by frame under a stand-in game layer, and mechanics with their inner state opened up.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/store/SettingsStore.h"
#include "game/StageDelegate.h"
#include "game/StageLayer.h"
#include "support/EngineFixture.h"
#include "support/ScratchDir.h"

namespace mechtest {

constexpr float kContentScale = 2.f;
constexpr float kWidth = 320.f;
constexpr float kHeight = 480.f;
constexpr uint64_t kSeed = 20240611;

// The game's own sheet, as the app loads it at launch.
inline bool loadPlaySheet() {
    engine::Director::getInstance().setContentScaleFactor(kContentScale);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(std::string(TWINESTEP_SOURCE_DIR) + "/assets");
    files.setSearchPaths({"data", "fonts", "images", "sounds"});
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (cache.isSheetLoaded("main_gameimage.plist")) return true;
    return cache.addSpriteFramesWithFile("main_gameimage.plist");
}

// A fresh settings store in a folder of its own, removed afterwards.
class ScratchSettings {
  public:
    ScratchSettings() { engine::SettingsStore::setDataDir(dir_.path()); }
    ~ScratchSettings() { engine::SettingsStore::setDataDir(std::string()); }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

  private:
    testsupport::ScratchDir dir_;
};

// Answers like the game layer and counts points the way the game scene does.
class RecordingStageDelegate : public StageDelegate {
  public:
    void endGame(bool revivable) override { endGames.push_back(revivable); }
    int getScore() override { return score; }
    void updateScore() override {
        ++score;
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
    std::vector<bool> endGames;         // the revivable flag of each death
    std::vector<uint64_t> pointFrames;  // the frame of each point
};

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
class MechanicFixture : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(loadPlaySheet());
        engine::seedRandom(kSeed);
        engine::AudioEngine::getInstance().clearCalls();
        gameLayer = engine::Node::create();
        scene->addChild(gameLayer.get(), 1, 1);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::resetRandomSource();
    }

    template <class Layer>
    Layer* build() {
        engine::RefPtr<Layer> layer = engine::makeRef<Layer>(&delegate);
        EXPECT_TRUE(layer);
        if (!layer) return nullptr;
        gameLayer->addChild(layer.get(), 2, 2);
        return layer.get();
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

    ScratchSettings settings;
    RecordingStageDelegate delegate;
    engine::RefPtr<engine::Node> gameLayer;
};

inline int countChildrenWithTag(const engine::Node& node, int tag) {
    int count = 0;
    for (const auto& child : node.getChildren()) count += child->getTag() == tag ? 1 : 0;
    return count;
}

}  // namespace mechtest
