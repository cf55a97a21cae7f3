// The cost of one frame of play at steady state, for every mechanic of the game's table, each in
// a real game scene after 10,000 frames flown by the weaving bot (see benchsupport/Course.h):
//   LogicFrame/T_Class   the mechanic's own frame (head, rope, obstacles, points, hit tests);
//                        baseline LogicFrame/0_StageLayer, the bare stage (head and rope only);
//   EngineFrame/T_Class  a whole engine frame around it: touch queue and dispatch through the
//                        input layer and game scene, the scheduler (game layer and mechanic),
//                        and the actions; baseline EngineFrame/0_EmptyScene;
//   EngineFrame/T_Class/rainbow  the same in the rainbow skin, where the head, every rope
//                        segment and every obstacle run a colour animation of their own;
//   ReplayFrame/T_Class[/rainbow]  the same frame in a player's play replayed: the game's
//                        autopilot flies the mechanic once (10,000 steady frames and 20,000 more,
//                        steering around what comes) and its touches are written down; the
//                        replay queues them before each frame as the desktop runner queues a
//                        script's, and times the 20,000 frames one by one. Baseline: the weaving
//                        bot's engine frame.
// Each reports the heap allocations per frame, the rope's segments, the mechanic's children and
// the live nodes of the process. The engine frames also report the median and the 99th
// percentile of single frames (p50_ns, p99_ns), each frame timed on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "benchsupport/AllocationCounter.h"
#include "benchsupport/Course.h"
#include "benchsupport/GameWorld.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

using benchsupport::Course;
using benchsupport::GameWorld;

constexpr size_t kMaxSamples = 1 << 22;

void reportCourse(benchmark::State& state, const Course& course, long frames, long allocations) {
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["ropes"] = static_cast<double>(course.stage().getRopes().size());
    state.counters["children"] = static_cast<double>(course.stage().getChildrenCount());
    state.counters["nodes"] = static_cast<double>(engine::Node::getLiveNodeCount());
    state.counters["score"] = static_cast<double>(course.game().getScore());
}

// Single-frame times of the last benchmark, reserved once so that keeping one costs nothing.
std::vector<float>& frameSamples() {
    static std::vector<float> samples = [] {
        std::vector<float> reserved;
        reserved.reserve(kMaxSamples);
        return reserved;
    }();
    return samples;
}

void reportPercentiles(benchmark::State& state, std::vector<float>& samples) {
    if (samples.empty()) return;
    auto at = [&](double fraction) {
        auto nth = samples.begin() + static_cast<std::ptrdiff_t>(fraction * (samples.size() - 1));
        std::nth_element(samples.begin(), nth, samples.end());
        return static_cast<double>(*nth);
    };
    state.counters["p50_ns"] = at(0.5);
    state.counters["p99_ns"] = at(0.99);
}

// Times `frame` alone, one frame at a time; `before` runs untimed ahead of each.
template <class Frame, class Before>
void runTimedFrames(benchmark::State& state, Course& course, Frame frame, Before before) {
    using Clock = std::chrono::steady_clock;
    std::vector<float>& samples = frameSamples();
    samples.clear();
    long allocations = 0;
    long frames = 0;
    const long touchesBefore = course.getTouchCount();
    for (auto _ : state) {
        before();
        const long allocationsBefore = benchsupport::allocationCount;
        const Clock::time_point start = Clock::now();
        frame();
        const Clock::time_point end = Clock::now();
        allocations += benchsupport::allocationCount - allocationsBefore;
        ++frames;
        if (samples.size() < kMaxSamples)
            samples.push_back(std::chrono::duration<float, std::nano>(end - start).count());
    }
    reportCourse(state, course, frames, allocations);
    state.counters["touches/frame"] =
        static_cast<double>(course.getTouchCount() - touchesBefore) / static_cast<double>(frames);
    reportPercentiles(state, samples);
}

template <class Frame>
void runFrames(benchmark::State& state, Course& course, Frame frame) {
    long allocations = 0;
    long frames = 0;
    const long touchesBefore = course.getTouchCount();
    for (auto _ : state) {
        const long before = benchsupport::allocationCount;
        frame();
        allocations += benchsupport::allocationCount - before;
        ++frames;
    }
    reportCourse(state, course, frames, allocations);
    state.counters["touches/frame"] =
        static_cast<double>(course.getTouchCount() - touchesBefore) / static_cast<double>(frames);
}

void LogicFrame(benchmark::State& state, int stageType, benchsupport::MechanicFactory make) {
    Course course(stageType, make);
    if (!course.isReady()) {
        state.SkipWithError("the course could not be started");
        return;
    }
    runFrames(state, course, [&] { course.logicFrame(); });
}

void EngineFrame(benchmark::State& state, int stageType, benchsupport::MechanicFactory make,
                 int skinId) {
    Course course(stageType, make, skinId);
    if (!course.isReady()) {
        state.SkipWithError("the course could not be started");
        return;
    }
    runTimedFrames(
        state, course, [&] { course.engineFrame(); }, [] {});
}

// Frames of a player's play replayed: the autopilot flies each mechanic once (its 10,000 steady
// frames and these), its touches written down, and every replay of it is timed on them.
constexpr long kReplayFrames = 20000;

const std::vector<Course::PlayerTouch>& playerTouches(int stageType,
                                                      benchsupport::MechanicFactory make) {
    static std::map<int, std::vector<Course::PlayerTouch>> recorded;
    auto found = recorded.find(stageType);
    if (found != recorded.end()) return found->second;
    std::vector<Course::PlayerTouch>& touches = recorded[stageType];
    Course pilot(stageType, make, 0, Course::Flight::Autopilot);
    if (!pilot.isReady()) return touches;
    for (long frame = 0; frame < kReplayFrames; ++frame) {
        pilot.queuePlayerTouches();
        pilot.stepPlayerFrame();
    }
    touches = pilot.getRecording();
    return touches;
}

void ReplayFrame(benchmark::State& state, int stageType, benchsupport::MechanicFactory make,
                 int skinId) {
    const std::vector<Course::PlayerTouch>& touches = playerTouches(stageType, make);
    Course course(stageType, make, skinId, Course::Flight::Replay, &touches);
    if (touches.empty() || !course.isReady()) {
        state.SkipWithError("the course could not be started");
        return;
    }
    runTimedFrames(
        state, course, [&] { course.stepPlayerFrame(); }, [&] { course.queuePlayerTouches(); });
}

// The engine's fixed cost: a frame of a running scene with nothing in it.
void EmptyEngineFrame(benchmark::State& state) {
    engine::Director& director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> empty = engine::Scene::create();
    director.replaceScene(empty.get());
    director.stepFrame();
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = benchsupport::allocationCount;
        director.stepFrame();
        allocations += benchsupport::allocationCount - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["nodes"] = static_cast<double>(engine::Node::getLiveNodeCount());
}

// The bot's own share of every figure above.
void WeavingBotAlone(benchmark::State& state) {
    Course course(1, benchsupport::makeBareStage);
    if (!course.isReady()) {
        state.SkipWithError("the course could not be started");
        return;
    }
    benchsupport::WeavingBot bot;
    for (auto _ : state) benchmark::DoNotOptimize(bot.wantsFinger(course.stage()));
}

void registerAll() {
    benchmark::RegisterBenchmark("LogicFrame/0_StageLayer", LogicFrame, 1,
                                 benchsupport::makeBareStage);
    for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
        const std::string name = std::to_string(entry.stageType) + "_" + entry.className;
        benchmark::RegisterBenchmark(("LogicFrame/" + name).c_str(), LogicFrame, entry.stageType,
                                     entry.make);
    }
    benchmark::RegisterBenchmark("EngineFrame/0_EmptyScene", EmptyEngineFrame);
    for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
        const std::string name = std::to_string(entry.stageType) + "_" + entry.className;
        benchmark::RegisterBenchmark(("EngineFrame/" + name).c_str(), EngineFrame, entry.stageType,
                                     entry.make, 0);
    }
    for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
        const std::string name = std::to_string(entry.stageType) + "_" + entry.className;
        benchmark::RegisterBenchmark(("EngineFrame/" + name + "/rainbow").c_str(), EngineFrame,
                                     entry.stageType, entry.make, kRainbowSkinId);
    }
    for (int skinId : {0, kRainbowSkinId}) {
        for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
            const std::string name = "ReplayFrame/" + std::to_string(entry.stageType) + "_" +
                                     entry.className + (skinId ? "/rainbow" : "");
            benchmark::RegisterBenchmark(name.c_str(), ReplayFrame, entry.stageType, entry.make,
                                         skinId)
                ->Iterations(kReplayFrames);
        }
    }
    benchmark::RegisterBenchmark("WeavingBotAlone", WeavingBotAlone);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GameWorld launched;
    if (!launched.isLaunched()) return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
