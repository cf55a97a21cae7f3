// A whole run in a stage on a hosted game (support/HostedGameFixture.h): the game's assets in a
// copy of the test's own (with its own stage table when it asks for one), stage 1 open, a fixed
// random source of its own, the run's log lines kept. Frames are stepped by hand, one 1/60 s
// each, and the host's reports are delivered after every frame, as the runner does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Touch.h"
#include "engine/Types.h"
#include "game/GameScene.h"
#include "progress/StageData.h"
#include "support/HostedGameFixture.h"
#include "support/ScratchDir.h"

class GameLayer;
class StageLayer;
class Stage1Layer;

namespace runtest {

// Whether a finger should be down this frame to fly stage 1 through the openings of its bars (or,
// with `intoBar`, into the next upper bar).
bool stage1WantsFinger(const ::Stage1Layer& stage, bool intoBar);

class RunFixture : public testsupport::HostedGameFixture {
  protected:
    RunFixture();
    void SetUp() override;
    void TearDown() override;
    std::string gameAssetRoot() const override { return assetDir; }

    // Replaces the stage table with these rows (before the first scene is built).
    void useStages(const std::vector<StageData>& rows);
    // Runs a game scene for the stage as the only scene, with no transition, on a fresh engine.
    GameScene* startStage(int stageId, GameScene::GameStatus status = GameScene::Start);

    void step(int frames = 1) override;
    void touch(engine::TouchPhase phase, const engine::Vec2& at, int id = 0);
    // Down in one frame, up in the next.
    void tap(const engine::Vec2& at, int id = 0);
    void tapCentre() { tap(centre()); }

    // The game scene of the running scene (its child with tag 2), or null.
    GameScene* game() const;
    GameLayer* gameLayer() const;
    StageLayer* stage() const;
    engine::Vec2 centre() const;

    // Taps the help layer and waits out its fade: the run has started.
    void startRun();
    // One point, scored as a mechanic scores it (through the game layer).
    void scorePoint();
    // A death on an obstacle (revivable), as a mechanic reports it.
    void dieOnObstacle();
    // Flies stage 1 through the openings of its bars (or, with `intoBar`, into the next upper
    // bar): one frame of steering, then the frame.
    void steerStage1(bool intoBar = false);

    // Audio effects played since the last clear, by file name.
    std::vector<std::string> takeEffects();

    // Plays a started run to its clear: the points up to the target, then the clear's delay.
    void scoreToClear();
    // A run of the stage from its start that ends in a clear.
    void clearStage(int stageId = 1);
    // A run of the stage that scores `points` and then ends by falling off the screen (no revive
    // is offered for a fall), up to the result.
    void loseStage(int stageId, int points);

    std::unique_ptr<engine::LogCapture> logs;

  private:
    testsupport::ScratchDir assetFolder_;
    const std::string assetDir = assetFolder_.path();
    bool fingerDown = false;
};

}  // namespace runtest
