// The cost of drawing one frame of each mechanic at 640 x 960 pixels through SDL's software
// renderer, at steady state (benchsupport/Course.h), against plain SDL drawing the same quads:
//   DrawFrame/T_Class      the engine's draw of the running scene (scene graph visit, quads,
//                          the SDL backend) and SDL finishing the frame;
//   DrawBaseline/T_Class   the same triangles, textures and clips, recorded from one engine
//                          frame, drawn with SDL_RenderGeometry calls alone (one call per call
//                          the backend made) and SDL finishing the frame.
//   DrawPaired/T_Class     the two above alternated frame by frame in one benchmark, each timed
//                          on its own: the median of the per-pair ratios engine / baseline
//                          (pair_ratio) and the median of each (engine_us, baseline_us), so a
//                          renderer whose speed drifts over seconds weighs on both alike;
//   DrawEngineOnly/T_Class the engine's own share: the same draw into a backend that draws
//                          nothing (scene walk, transforms, quads, clips), with the median
//                          and the 99th percentile of single frames;
//   TickAndDraw/T_Class[/rainbow]  the tick of the window's frame loop, each tick timed on its
//                          own: the weaving bot's whole engine frame (no drawing), every other
//                          one right after an SDL draw of the frame before, as in the window
//                          (the software rasteriser evicts the caches); the median and the
//                          99th percentile of the ticks after a draw (p50_ns, p99_ns) and of
//                          the ticks after a tick (alone_p50_ns, alone_p99_ns), from the same
//                          frames of the same course.
// Each reports the backend calls and triangles of a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "benchsupport/Course.h"
#include "benchsupport/GameWorld.h"
#include "engine/Director.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/SdlRenderBackend.h"

namespace {

using benchsupport::Course;

// Passes every call on to the SDL backend and keeps what a frame drew, with the SDL texture
// each call used, so the frame can be drawn again with SDL alone.
class RecordingBackend : public engine::RenderBackend {
  public:
    struct Call {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Rect clip{0, 0, 0, 0};
        bool clipped = false;
    };

    explicit RecordingBackend(desktop::SdlRenderBackend& inner) : inner_(inner) {}

    int getWidth() const override { return inner_.getWidth(); }
    int getHeight() const override { return inner_.getHeight(); }
    void beginFrame(const engine::Color4B& clearColor) override {
        calls.clear();
        triangles = 0;
        inner_.beginFrame(clearColor);
    }
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        inner_.drawTriangles(texture, vertices, vertexCount, indices, indexCount);
        if (!vertices || vertexCount <= 0 || indexCount <= 0) return;
        Call call;
        call.texture = texture ? static_cast<SDL_Texture*>(texture->backendHandle) : nullptr;
        for (int i = 0; i < vertexCount; ++i) {
            const engine::Vertex& v = vertices[i];
            call.vertices.push_back(SDL_Vertex{
                SDL_FPoint{v.x, v.y}, SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                SDL_FPoint{v.u, v.v}});
        }
        call.indices.assign(indices, indices + indexCount);
        SDL_RenderGetClipRect(inner_.getRenderer(), &call.clip);
        call.clipped = SDL_RenderIsClipEnabled(inner_.getRenderer()) == SDL_TRUE;
        calls.push_back(std::move(call));
        triangles += indexCount / 3;
    }
    void setClip(const engine::PixelRect* clip) override { inner_.setClip(clip); }
    void endFrame() override { inner_.endFrame(); }
    void releaseTexture(engine::Texture* texture) override { inner_.releaseTexture(texture); }

    std::vector<Call> calls;
    long triangles = 0;

  private:
    desktop::SdlRenderBackend& inner_;
};

// The off-screen 640 x 960 target and its SDL backend.
class Target {
  public:
    Target() {
        std::string error;
        display_ = desktop::DesktopDisplay::openOffscreen(benchsupport::kPixelWidth,
                                                          benchsupport::kPixelHeight, error);
        if (display_)
            backend_ = std::make_unique<desktop::SdlRenderBackend>(display_->getRenderer());
    }
    bool isOpen() const { return backend_ != nullptr; }
    SDL_Renderer* renderer() const { return display_->getRenderer(); }
    desktop::SdlRenderBackend& backend() { return *backend_; }

  private:
    std::unique_ptr<desktop::DesktopDisplay> display_;
    std::unique_ptr<desktop::SdlRenderBackend> backend_;
};

void DrawFrame(benchmark::State& state, int stageType, benchsupport::MechanicFactory make) {
    Course course(stageType, make);
    Target target;
    if (!course.isReady() || !target.isOpen()) {
        state.SkipWithError("the course or the off-screen target could not be made");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    RecordingBackend counted(target.backend());
    director.drawFrame(counted);
    for (auto _ : state) {
        director.drawFrame(target.backend());
        SDL_RenderFlush(target.renderer());
    }
    state.counters["calls"] = static_cast<double>(counted.calls.size());
    state.counters["triangles"] = static_cast<double>(counted.triangles);
}

// The recorded calls drawn with plain SDL calls, nothing of the engine between.
void drawRecorded(SDL_Renderer* renderer, const RecordingBackend& recorder) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const RecordingBackend::Call& call : recorder.calls) {
        SDL_RenderSetClipRect(renderer, call.clipped ? &call.clip : nullptr);
        SDL_RenderGeometry(renderer, call.texture, call.vertices.data(),
                           static_cast<int>(call.vertices.size()), call.indices.data(),
                           static_cast<int>(call.indices.size()));
    }
    SDL_RenderFlush(renderer);
}

void DrawBaseline(benchmark::State& state, int stageType, benchsupport::MechanicFactory make) {
    Course course(stageType, make);
    Target target;
    if (!course.isReady() || !target.isOpen()) {
        state.SkipWithError("the course or the off-screen target could not be made");
        return;
    }
    RecordingBackend recorder(target.backend());
    engine::Director::getInstance().drawFrame(recorder);
    SDL_RenderFlush(target.renderer());
    SDL_Renderer* renderer = target.renderer();
    for (auto _ : state) drawRecorded(renderer, recorder);
    state.counters["calls"] = static_cast<double>(recorder.calls.size());
    state.counters["triangles"] = static_cast<double>(recorder.triangles);
}

// Takes every call and draws nothing: what is left of a frame is the engine's own work.
class NullBackend : public engine::RenderBackend {
  public:
    int getWidth() const override { return benchsupport::kPixelWidth; }
    int getHeight() const override { return benchsupport::kPixelHeight; }
    void beginFrame(const engine::Color4B&) override {}
    void drawTriangles(engine::Texture*, const engine::Vertex* vertices, int vertexCount,
                       const int*, int indexCount) override {
        benchmark::DoNotOptimize(vertices);
        vertexCount_ += vertexCount;
        indexCount_ += indexCount;
    }
    void setClip(const engine::PixelRect*) override {}
    void endFrame() override {}
    void releaseTexture(engine::Texture*) override {}

  private:
    long vertexCount_ = 0;
    long indexCount_ = 0;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    auto nth = values.begin() + static_cast<std::ptrdiff_t>(fraction * (values.size() - 1));
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

void DrawPaired(benchmark::State& state, int stageType, benchsupport::MechanicFactory make) {
    Course course(stageType, make);
    Target target;
    if (!course.isReady() || !target.isOpen()) {
        state.SkipWithError("the course or the off-screen target could not be made");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    RecordingBackend recorder(target.backend());
    director.drawFrame(recorder);
    SDL_RenderFlush(target.renderer());
    std::vector<double> engineTimes, baselineTimes, ratios;
    for (auto _ : state) {
        const Clock::time_point engineStart = Clock::now();
        director.drawFrame(target.backend());
        SDL_RenderFlush(target.renderer());
        const double engineSeconds = secondsSince(engineStart);
        const Clock::time_point baselineStart = Clock::now();
        drawRecorded(target.renderer(), recorder);
        const double baselineSeconds = secondsSince(baselineStart);
        engineTimes.push_back(engineSeconds);
        baselineTimes.push_back(baselineSeconds);
        ratios.push_back(engineSeconds / baselineSeconds);
    }
    state.counters["pair_ratio"] = median(ratios);
    state.counters["engine_us"] = 1e6 * median(engineTimes);
    state.counters["baseline_us"] = 1e6 * median(baselineTimes);
    state.counters["pairs"] = static_cast<double>(ratios.size());
    state.counters["calls"] = static_cast<double>(recorder.calls.size());
}

void DrawEngineOnly(benchmark::State& state, int stageType, benchsupport::MechanicFactory make) {
    Course course(stageType, make);
    if (!course.isReady()) {
        state.SkipWithError("the course could not be made");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    NullBackend backend;
    director.drawFrame(backend);
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        director.drawFrame(backend);
        times.push_back(secondsSince(start));
    }
    state.counters["p50_us"] = 1e6 * median(times);
    state.counters["p99_us"] = 1e6 * percentile(times, 0.99);
}

void TickAndDraw(benchmark::State& state, int stageType, benchsupport::MechanicFactory make,
                 int skinId) {
    Course course(stageType, make, skinId);
    Target target;
    if (!course.isReady() || !target.isOpen()) {
        state.SkipWithError("the course or the off-screen target could not be made");
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    std::vector<double> afterDraw, alone;
    bool draw = false;
    for (auto _ : state) {
        if (draw) {
            director.drawFrame(target.backend());
            SDL_RenderFlush(target.renderer());
        }
        const Clock::time_point start = Clock::now();
        course.engineFrame();
        (draw ? afterDraw : alone).push_back(secondsSince(start));
        draw = !draw;
    }
    state.counters["p50_ns"] = 1e9 * median(afterDraw);
    state.counters["p99_ns"] = 1e9 * percentile(afterDraw, 0.99);
    state.counters["alone_p50_ns"] = 1e9 * median(alone);
    state.counters["alone_p99_ns"] = 1e9 * percentile(alone, 0.99);
}

void registerAll() {
    for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
        const std::string name = std::to_string(entry.stageType) + "_" + entry.className;
        benchmark::RegisterBenchmark(("DrawFrame/" + name).c_str(), DrawFrame, entry.stageType,
                                     entry.make)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DrawBaseline/" + name).c_str(), DrawBaseline,
                                     entry.stageType, entry.make)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DrawPaired/" + name).c_str(), DrawPaired, entry.stageType,
                                     entry.make)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("DrawEngineOnly/" + name).c_str(), DrawEngineOnly,
                                     entry.stageType, entry.make)
            ->Unit(benchmark::kMicrosecond);
    }
    for (int skinId : {0, kRainbowSkinId}) {
        for (const benchsupport::MechanicEntry& entry : benchsupport::mechanicEntries()) {
            const std::string name = "TickAndDraw/" + std::to_string(entry.stageType) + "_" +
                                     entry.className + (skinId ? "/rainbow" : "");
            benchmark::RegisterBenchmark(name.c_str(), TickAndDraw, entry.stageType, entry.make,
                                         skinId)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(0) != 0) return 1;
    int status = 1;
    {
        benchsupport::GameWorld launched;
        if (launched.isLaunched()) {
            registerAll();
            benchmark::RunSpecifiedBenchmarks();
            status = 0;
        }
    }
    benchmark::Shutdown();
    SDL_Quit();
    return status;
}
