// The cost of one logic frame of each stage mechanic at steady state: the head held at mid
// height past the first score bands, with every obstacle moving, tested and replaced. Deaths are
// refused so the course runs on; every hit test still runs. Each reports the heap allocations
// per frame (obstacles made for new waves) and the obstacles on the layer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "game/StageDelegate.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"
#include "support/ScratchDir.h"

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

// Past the first 20 points: the densest band of every mechanic.
constexpr int kWarmUpFrames = 3000;

class BenchDelegate : public StageDelegate {
  public:
    void endGame(bool) override {}
    int getScore() override { return score; }
    void updateScore() override { ++score; }
    int getStageScore() override { return 1000000; }
    int getStageBalanceVar() override { return 0; }
    int getSkinColorId() override { return 0; }
    int getBestScore() override { return 0; }
    int score = 0;
};

// A mechanic whose deaths are refused, so a held course runs for ever.
template <class Mechanic>
class Endless : public Mechanic {
  public:
    bool gameEnd(bool) override { return false; }
};

void steer(StageLayer& layer, float targetY) {
    const float gap = targetY - layer.getPlayer()->getPositionY();
    const float wanted = std::max(-4.f, std::min(4.f, gap * 0.05f));
    const bool down = layer.getSpeedY() < wanted;
    if (down == layer.getIsTouching()) return;
    if (down) {
        layer.touchBegan(engine::Vec2());
    } else {
        layer.touchEnded(engine::Vec2());
    }
}

template <class Mechanic>
class Course {
  public:
    Course() {
        engine::LogCapture quiet(true);
        engine::SettingsStore::setDataDir(scratch.path());
        engine::Director& director = engine::Director::getInstance();
        director.reset();
        director.setContentScaleFactor(2.f);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setAssetRoot(TWINESTEP_DEFAULT_ASSET_DIR);
        files.setSearchPaths({"data", "fonts", "images", "sounds"});
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("main_gameimage.plist");
        engine::seedRandom(1);
        root = engine::Scene::create();
        director.runWithScene(root.get());
        gameLayer = engine::Node::create();
        root->addChild(gameLayer.get(), 1, 1);
        RefPtr<Endless<Mechanic>> layer = engine::makeRef<Endless<Mechanic>>(&stageDelegate);
        if (!layer) return;
        gameLayer->addChild(layer.get(), 2, 2);
        stage = layer.get();
        stage->gameStart();
        for (int frame = 0; frame < kWarmUpFrames; ++frame) logicFrame();
    }
    ~Course() {
        engine::Director::getInstance().reset();
        engine::SettingsStore::setDataDir("");
    }

    void logicFrame() {
        steer(*stage, engine::Director::getInstance().getVisibleSize().height * 0.5f);
        stage->update(engine::Director::kFrameTime);
    }

    testsupport::ScratchDir scratch;
    BenchDelegate stageDelegate;
    RefPtr<engine::Scene> root;
    RefPtr<engine::Node> gameLayer;
    StageLayer* stage = nullptr;
};

template <class Mechanic>
void MechanicLogicFrame(benchmark::State& state) {
    Course<Mechanic> course;
    if (!course.stage) {
        state.SkipWithError("the mechanic could not be built");
        return;
    }
    engine::LogCapture quiet(true);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = allocationCount;
        course.logicFrame();
        allocations += allocationCount - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["children"] = static_cast<double>(course.stage->getChildrenCount());
    state.counters["score"] = static_cast<double>(course.stageDelegate.score);
}

BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage2Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage3Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage4Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage5Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage6Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage7Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage8Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage9Layer);
BENCHMARK_TEMPLATE(MechanicLogicFrame, Stage10Layer);

}  // namespace

BENCHMARK_MAIN();
