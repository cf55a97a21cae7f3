// The cost of one frame of stage 1 at steady state, a bot steering through the bars: the stage's
// own logic frame, and a whole engine frame with the game layer above it. Each reports the heap
// allocations per frame and the rope's length.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "game/GameLayer.h"
#include "game/RunPauseDelegate.h"
#include "progress/PrivateUserDefault.h"
#include "stages/Stage1Layer.h"
#include "support/PlayFrames.h"
#include "support/ScratchDir.h"
#include "support/StageBot.h"

namespace {
long allocationCount = 0;
}  // namespace

// Counting replacements of the global allocation functions. GCC sees their free() as a mismatch
// for the new-expressions it inlines elsewhere.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocationCount;
    void* block = std::malloc(size ? size : 1);
    if (!block) std::abort();
    return block;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop

namespace {

using engine::RefPtr;

constexpr int kWarmUpFrames = 900;  // the starting row gone, the rope at its steady length

// The game scene as far as a run needs it: a record of type 1 and nothing paused.
class BenchScene : public engine::Layer, public GameLayerDelegate, public RunPauseDelegate {
  public:
    BenchScene() {
        record.id = 1;
        record.stage = 1;
        record.score = 1000000;
        record.option_1 = 1;
    }
    void endGame(bool, bool) override {}
    int getScore() override { return score; }
    void updateScore() override { ++score; }
    void addScore(int amount, int) override { score += amount; }
    int getBestScore() override { return 0; }
    StageData* getStage() override { return &record; }
    int getSkinColorId() override { return 0; }
    bool getIsPause() override { return false; }
    void pauseGame() override {}

    StageData record;
    int score = 0;
};

// A run of stage 1 on a fresh engine, flown by the bot past its start.
class Course {
  public:
    Course() {
        engine::SettingsStore::setDataDir(scratch.path());
        PrivateUserDefault::setIsPauseInBG(false);
        engine::seedRandom(1);
        restart();
    }
    ~Course() {
        engine::Director::getInstance().reset();
        engine::SettingsStore::setDataDir("");
    }

    void restart() {
        engine::LogCapture quiet(true);
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        testsupport::loadPlayFrames();
        root = engine::Scene::create();
        director.runWithScene(root.get());
        gameScene = RefPtr<BenchScene>(new BenchScene());
        gameScene->init();
        root->addChild(gameScene.get(), 0, 2);
        RefPtr<GameLayer> layer = GameLayer::create(gameScene.get());
        gameScene->addChild(layer.get(), 1, 1);
        gameLayer = layer.get();
        stage = dynamic_cast<Stage1Layer*>(gameLayer->getStage());
        bot = testsupport::SteeringBot();
        gameLayer->startGame();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) {
            bot.steerStage1(*stage);
            director.stepFrame();
        }
    }

    testsupport::ScratchDir scratch;
    RefPtr<engine::Scene> root;
    RefPtr<BenchScene> gameScene;
    GameLayer* gameLayer = nullptr;
    Stage1Layer* stage = nullptr;
    testsupport::SteeringBot bot;
};

template <class Frame>
void runFrames(benchmark::State& state, Course& course, Frame frame) {
    long allocations = 0;
    long frames = 0;
    long restarts = 0;
    for (auto _ : state) {
        course.bot.steerStage1(*course.stage);
        const long before = allocationCount;
        frame();
        allocations += allocationCount - before;
        ++frames;
        if (course.stage->getIsGameEnd()) {
            state.PauseTiming();
            course.restart();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["ropes"] = static_cast<double>(course.stage->getRopes().size());
    state.counters["restarts"] = static_cast<double>(restarts);
}

// The stage's own frame: head, rope, bars, points and collisions.
void Stage1LogicFrame(benchmark::State& state) {
    Course course;
    runFrames(state, course, [&] { course.stage->update(engine::Director::kFrameTime); });
}
BENCHMARK(Stage1LogicFrame);

// A whole engine frame: scheduler and actions, the game layer's pause watch and the stage.
void Stage1EngineFrame(benchmark::State& state) {
    Course course;
    runFrames(state, course, [] { engine::Director::getInstance().stepFrame(); });
}
BENCHMARK(Stage1EngineFrame);

// The bot's share of the figures above.
void SteeringBotAlone(benchmark::State& state) {
    Course course;
    for (auto _ : state) {
        benchmark::DoNotOptimize(testsupport::SteeringBot::stage1Target(*course.stage));
    }
}
BENCHMARK(SteeringBotAlone);

}  // namespace

BENCHMARK_MAIN();
