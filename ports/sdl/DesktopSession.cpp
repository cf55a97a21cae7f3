#include "ports/sdl/DesktopSession.h"

#include <filesystem>

#include "driver/FixedStepClock.h"
#include "driver/HostCommandHooks.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "ports/sdl/ScreenshotTarget.h"
#include "ports/sdl/SdlMixerAudioBackend.h"

namespace desktop {
namespace {

constexpr const char* kFallbackTitle = "Twinestep";
constexpr uint64_t kTicksPerSecond = 60;
constexpr const char* kNotSavingTitle = " - progress is not being saved";
// How often the session looks whether progress reaches the disk.
constexpr uint64_t kSaveStatusTicks = 60;
// How long a stopped frame loop waits for window events before it looks at the time again.
constexpr int kBackgroundWaitMs = 10;

engine::Director& director() {
    return engine::Director::getInstance();
}

}  // namespace

DesktopSession::DesktopSession(const RunnerOptions& options, engine::Application& app,
                               DesktopDisplay& display, std::unique_ptr<std::istream> script)
    : options_(options),
      app_(app),
      display_(display),
      scriptStream_(std::move(script)),
      script_(scriptStream_ ? std::make_unique<ReplayScriptReader>(*scriptStream_) : nullptr),
      keys_([this](engine::TouchPhase phase, int id,
                   const engine::Vec2& point) { queueTouch(phase, id, point); },
            display.getWindow()),
      activity_(options.keepRunningUnfocused) {
    touches_.setSink([this](engine::TouchPhase phase, int id, const engine::Vec2& point) {
        queueTouch(phase, id, point);
    });
    keys_.setMuteSink([](bool muted) {
        SdlMixerAudioBackend::setMuted(muted);
        engine::log("runner: sound %s (M)", muted ? "muted" : "back on");
    });
    if (options_.autoplay) {
        autopilot_ = std::make_unique<Autopilot>();
        autopilot_->setAttractMode(true);
        autopilot_->setTouchSink(
            [this](engine::TouchPhase phase, int id, const engine::Vec2& point) {
                queueTouch(phase, id, point);
            });
    }
    if (!options_.recordFile.empty()) {
        if (!options_.seed || !options_.startTime)
            engine::log("runner: recording without --seed and --start-time; a replay may differ");
        const std::string header =
            "replay with: --headless --script FILE " + replayOptions(options_);
        recorder_ = std::make_unique<SessionRecorder>(options_.recordFile, header);
    }
    if (options_.startTime) {
        const std::time_t start = static_cast<std::time_t>(*options_.startTime);
        engine::setWallClock(
            [this, start] { return start + static_cast<std::time_t>(ticks_ / kTicksPerSecond); });
    }
}

DesktopSession::~DesktopSession() {
    // Scenes go first, so their textures leave the backend before the backend goes.
    director().reset();
    backend_.reset();
    if (options_.startTime) engine::setWallClock(nullptr);
}

int DesktopSession::run() {
    if (recorder_ && !recorder_->isOpen()) return 1;
    if (!launch()) return 1;
    if (display_.isWindowed())
        runWindowed();
    else
        runHeadless();
    if (recorder_ && !recorder_->finish(ticks_)) failed_ = true;
    return failed_ ? 1 : 0;
}

void DesktopSession::queueTouch(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    director().queueTouch(phase, id, point);
    if (recorder_) recorder_->touch(ticks_, phase, id, point);
}

void DesktopSession::playerTakesOver() {
    if (!autopilot_ || autopilot_->hasHandedOver()) return;
    autopilot_->handOver();
    engine::log("runner: a player took over from the autopilot");
}

bool DesktopSession::launch() {
    if (!app_.applicationDidFinishLaunching()) {
        engine::log("runner: the application did not launch (see the lines above)");
        return false;
    }
    if (!director().getView()) director().setView(engine::View::create(kFallbackTitle));
    backend_ = std::make_unique<SdlRenderBackend>(display_.getRenderer());
    fitGameToWindow();
    display_.show();
    return true;
}

void DesktopSession::followSaveStatus() {
    // A store nobody opened has nothing waiting, and asking must not open one.
    if (!engine::SettingsStore::hasInstance()) return;
    const bool notSaving = engine::SettingsStore::getInstance().hasUnsavedChanges();
    if (notSaving == notSaving_) return;
    notSaving_ = notSaving;
    const engine::View* view = director().getView();
    const std::string title = view ? view->getTitle() : kFallbackTitle;
    display_.setTitle(notSaving ? title + kNotSavingTitle : title);
    if (notSaving && !toldNotSaving_) {
        toldNotSaving_ = true;
        engine::log(
            "runner: progress is not being saved in \"%s\" (see the lines above); the "
            "game plays on and keeps it in memory until it can be written",
            engine::SettingsStore::getDataDir().c_str());
    }
}

void DesktopSession::fitGameToWindow() {
    geometry_ = display_.getGeometry();
    const engine::Rect& game = geometry_.game;
    if (engine::View* view = director().getView())
        if (view->getFrameSize() != game.size) view->setFrameSize(game.size);
    if (backend_)
        backend_->setViewport(
            SDL_Rect{static_cast<int>(game.origin.x), static_cast<int>(game.origin.y),
                     static_cast<int>(game.size.width), static_cast<int>(game.size.height)});
}

bool DesktopSession::reachedFrameLimit() const {
    return options_.frames && ticks_ >= *options_.frames;
}

bool DesktopSession::tick() {
    runFrameHook();
    while (!quit_ && script_) {
        const ScriptCommand* command = script_->peek();
        if (!command || command->frame > ticks_) break;
        if (!runCommand(*command)) fail();
        script_->pop();
    }
    if (script_ && !script_->ok() && !failed_) {
        // Checked before the run, so the file changed under it.
        engine::log("runner: script \"%s\", %s", options_.scriptFile.c_str(),
                    script_->getError().c_str());
        fail();
    }
    if (quit_ || reachedFrameLimit()) return false;
    if (ticks_ % kSaveStatusTicks == 0) followSaveStatus();
    // Headless without a frame limit, the run ends once the script has run to its end.
    if (!display_.isWindowed() && !options_.frames && scriptFinished()) return false;
    keys_.beforeFrame();
    if (autopilot_ && director().isAnimating()) autopilot_->beforeFrame();
    if (director().isAnimating())
        director().stepFrame();
    else
        engine::flushLog();  // no frame to flush the lines of a stopped loop
    ++ticks_;
    return true;
}

void DesktopSession::runHeadless() {
    while (tick()) {
    }
}

void DesktopSession::runWindowed() {
    FixedStepClock clock(display_.getRefreshInterval());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (!quit_) {
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (quit_) break;
        uint64_t now = SDL_GetPerformanceCounter();
        int steps = clock.advance(static_cast<double>(now - last) / frequency);
        last = now;
        for (int i = 0; i < steps && !quit_; ++i)
            if (!tick()) quit_ = true;
        if (quit_) break;
        if (!director().isAnimating()) {
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            continue;
        }
        if (steps > 0 || display_.hasVsync()) {
            draw();
            display_.present();
        } else {
            SDL_Delay(1);
        }
    }
}

void DesktopSession::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_ = true;
                return;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Mouse events queued before this one were made at the old size.
                fitGameToWindow();
                return;
            }
            activity_.onWindowEvent(event.window.event);
            // A finger that was down when the window lost focus will never be seen to lift.
            if (!activity_.isFocused()) {
                touches_.cancelAll();
                keys_.cancelAll();
            }
            followWindowActivity();
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // Any gamepad plugged in plays; SDL closes them when it shuts down.
            if (!SDL_GameControllerOpen(event.cdevice.which))
                engine::log("runner: cannot use gamepad %d: %s", event.cdevice.which,
                            SDL_GetError());
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (keys_.handleEvent(event) && keys_.takePlayerPress()) playerTakesOver();
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            playerTakesOver();
            [[fallthrough]];
        default:
            if (engine::View* view = director().getView())
                touches_.handleEvent(event, *view, geometry_);
            return;
    }
}

void DesktopSession::followWindowActivity() {
    if (activity_.wantsBackground() && !inBackground_)
        enterBackground();
    else if (!activity_.wantsBackground() && inBackground_)
        enterForeground();
}

void DesktopSession::enterBackground() {
    touches_.cancelAll();
    keys_.cancelAll();
    if (inBackground_) {
        engine::log("runner: the application is already in the background");
        return;
    }
    inBackground_ = true;
    if (recorder_) recorder_->background(ticks_);
    app_.applicationDidEnterBackground();
}

void DesktopSession::enterForeground() {
    if (!inBackground_) {
        engine::log("runner: the application is already in the foreground");
        return;
    }
    inBackground_ = false;
    if (recorder_) recorder_->foreground(ticks_);
    app_.applicationWillEnterForeground();
}

bool DesktopSession::runCommand(const ScriptCommand& command) {
    switch (command.action) {
        case ScriptAction::Touch:
            queueTouch(command.phase, command.touchId, command.point);
            return true;
        case ScriptAction::Background:
            enterBackground();
            return true;
        case ScriptAction::Foreground:
            enterForeground();
            return true;
        case ScriptAction::Screenshot:
            if (recorder_) recorder_->screenshot(ticks_, command.file);
            return takeScreenshot(command.file);
        case ScriptAction::Quit:
            quit_ = true;
            return true;
        case ScriptAction::Host:
            if (recorder_) recorder_->host(ticks_, command.host);
            if (runHostCommand(command.host)) return true;
            engine::log("runner: script line %d: \"%s\" cannot run", command.line,
                        hostCommandName(command.host));
            return false;
    }
    return false;
}

void DesktopSession::draw() {
    director().drawFrame(*backend_);
}

bool DesktopSession::takeScreenshot(const std::string& file) {
    std::filesystem::path path(file);
    if (path.is_relative() && !options_.screenshotDir.empty())
        path = std::filesystem::path(options_.screenshotDir) / path;
    const std::string refusal =
        screenshotRefusal(path.string(), engine::SettingsStore::getDataDir());
    if (!refusal.empty()) {
        engine::log("runner: screenshot failed: %s", refusal.c_str());
        return false;
    }
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    draw();
    std::string reason;
    if (!display_.saveScreenshot(path.string(), reason)) {
        engine::log("runner: screenshot failed: %s", reason.c_str());
        return false;
    }
    engine::log("runner: screenshot \"%s\" at frame %llu", path.string().c_str(),
                static_cast<unsigned long long>(ticks_));
    return true;
}

void DesktopSession::fail() {
    failed_ = true;
    quit_ = true;
}

}  // namespace desktop
