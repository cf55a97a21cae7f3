// Flights of single stages, headless in this process, to measure what each stage asks of a
// player. The game is launched as the runner launches it (the default 360 x 640 window, which
// takes the 480-point design height) on a settings store of its own, with no Java host and no
// sound; each flight plays one fresh run of a stage from its help layer, flown by an autopilot
// through the touch queue, until its target is reached, the head dies or the frames run out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "game/Autopilot.h"

class GameApp;

namespace desktop {

struct TrialOutcome {
    bool cleared = false;
    // Frames from the start of the run to the clear (or to the end of the flight).
    int frames = 0;
    int score = 0;
    int target = 0;
    int mechanic = 0;
    // The tightest opening met around the head's centre, in points; negative when none was.
    float tightestRoom = -1.f;
};

class StageTrials {
  public:
    StageTrials();
    ~StageTrials();
    StageTrials(const StageTrials&) = delete;
    StageTrials& operator=(const StageTrials&) = delete;

    // Launches the game on the asset folder and the (existing) store folder; false (logged)
    // when it cannot.
    bool open(const std::string& assetDir, const std::string& dataDir);
    TrialOutcome fly(int stageId, uint64_t seed, Autopilot::Style style, int frameLimit);
    // One frame of the launched game, for callers that build their own scene.
    void step();

  private:
    std::unique_ptr<engine::LogCapture> quiet_;
    std::unique_ptr<GameApp> app_;
    bool opened_ = false;
};

}  // namespace desktop
