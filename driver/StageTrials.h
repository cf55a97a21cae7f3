// Flights of single stages, headless in this process, to measure what each stage asks of a
// player. The game is launched as the runner launches it (the default 360 x 640 window, which
// takes the 480-point design height) on a settings store of its own, with no Java host and no
// sound; each flight plays one fresh run of a stage from its help layer, flown by an autopilot
// through the touch queue, until its target is reached, the head dies or the frames run out.
// No best score stands at the start of a flight, so a flight plays the same whatever flew before.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "driver/Autopilot.h"
#include "engine/Log.h"

class GameApp;

namespace driver {

struct TrialOutcome {
    bool cleared = false;
    // Frames from the start of the run to the clear (or to the end of the flight).
    int frames = 0;
    int score = 0;
    int target = 0;
    int mechanic = 0;
    // The run ended on a death (not on the clear, nor on the frame limit).
    bool died = false;
    // The tightest opening met around the free head's centre, in points; negative when none was.
    float tightestRoom = -1.f;
};

// The pilots every stage is measured with. Naive pilots hold one height: the middle, or some way
// from an edge; each flies every seed from 1 to kNaiveSeeds.
struct NaivePilot {
    Autopilot::Style style;
    float edgeOffset;
};
constexpr NaivePilot kNaivePilots[] = {
    {Autopilot::Style::HoldMiddle, 0.f}, {Autopilot::Style::HugTop, 20.f},
    {Autopilot::Style::HugTop, 45.f},    {Autopilot::Style::HugTop, 80.f},
    {Autopilot::Style::HugBottom, 20.f}, {Autopilot::Style::HugBottom, 45.f},
    {Autopilot::Style::HugBottom, 80.f}};
constexpr int kNaiveSeeds = 10;
// The human-like pilot flies every seed from 1 to kHumanSeeds once with each reaction time (150,
// 200 and 250 ms), its finger steady at least four frames.
constexpr int kHumanSeeds = 12;
constexpr int kHumanReactionFrames[] = {9, 12, 15};
constexpr int kHumanSteadyFrames = 4;
Autopilot::Habits humanHabits(int reactionFrames);
Autopilot::Habits naiveHabits(const NaivePilot& pilot);

class StageTrials {
  public:
    StageTrials();
    ~StageTrials();
    StageTrials(const StageTrials&) = delete;
    StageTrials& operator=(const StageTrials&) = delete;

    // Launches the game on the asset folder and the (existing) store folder; false (logged)
    // when it cannot.
    bool open(const std::string& assetDir, const std::string& dataDir);
    TrialOutcome fly(int stageId, uint64_t seed, Autopilot::Style style, int frameLimit,
                     Autopilot::Habits habits = Autopilot::Habits());
    // One frame of the launched game, for callers that build their own scene.
    void step();

  private:
    std::unique_ptr<engine::LogCapture> quiet_;
    std::unique_ptr<GameApp> app_;
    bool opened_ = false;
};

}  // namespace driver
