/*
 * Runs the frame loop that joins the window, the player's input and the driver's session. SDL
 * events become touches queued on session_, or changes of geometry, activity and autopilot;
 * session_ then advances the ticks, and the director draws through backend_. The session calls
 * back through the port from windowPort() for screenshots, for lifting fingers and before each
 * frame. run() has to launch first, because backend_, which drawing needs, is only made there.
 */
#include "ports/sdl/DesktopSession.h"

#include <filesystem>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "ports/sdl/ScreenshotTarget.h"
#include "ports/sdl/SdlMixerAudioBackend.h"

namespace desktop {
namespace {

constexpr const char* kFallbackTitle = "Twinestep";
constexpr const char* kNotSavingTitle = " - progress is not being saved";
// How often the session looks whether progress reaches the disk.
constexpr uint64_t kSaveStatusTicks = 60;
// How long a stopped frame loop waits for window events before it looks at the time again.
constexpr int kBackgroundWaitMs = 10;

engine::Director& director() {
    return engine::Director::getInstance();
}

// What the command line asks of the session.
driver::SessionSettings sessionSettings(const driver::RunnerOptions& options,
                                        const DesktopDisplay& display) {
    driver::SessionSettings settings;
    settings.logName = "runner";
    settings.frames = options.frames;
    // Headless without a frame limit, the run ends once the script has run to its end.
    settings.endWithScript = !display.isWindowed() && !options.frames;
    settings.autoplay = options.autoplay;
    if (!options.recordFile.empty()) {
        // Only a warning: the recording goes ahead, but a replay cannot repeat a seed or start
        // time that was not given.
        if (!options.seed || !options.startTime)
            engine::log("runner: recording without --seed and --start-time; a replay may differ");
        settings.recordFile = options.recordFile;
        settings.recordHeader =
            "replay with: --headless --script FILE " + driver::replayOptions(options);
    }
    settings.startTime = options.startTime;
    return settings;
}

}  // namespace

// options and display are kept by reference and must outlive the session. The port's callbacks
// capture this and reach touches_ and keys_, which are constructed after session_, so they must
// not be called while session_ is still being built.
DesktopSession::DesktopSession(const driver::RunnerOptions& options, engine::Application& app,
                               DesktopDisplay& display, std::unique_ptr<std::istream> script)
    : options_(options),
      display_(display),
      session_(app, sessionSettings(options, display), windowPort()),
      keys_([this](engine::TouchPhase phase, int id,
                   const engine::Vec2& point) { session_.queueTouch(phase, id, point); },
            display.getWindow()),
      activity_(options.keepRunningUnfocused) {
    if (script) session_.playScript(std::move(script), options_.scriptFile);
    touches_.setSink([this](engine::TouchPhase phase, int id, const engine::Vec2& point) {
        session_.queueTouch(phase, id, point);
    });
    keys_.setMuteSink([](bool muted) {
        SdlMixerAudioBackend::setMuted(muted);
        engine::log("runner: sound %s (M)", muted ? "muted" : "back on");
    });
}

DesktopSession::~DesktopSession() = default;

driver::SessionPort DesktopSession::windowPort() {
    driver::SessionPort port;
    port.screenshot = [this](const std::string& file) { return takeScreenshot(file); };
    port.cancelFingers = [this] { cancelFingers(); };
    port.beforeFrame = [this] { beforeFrame(); };
    return port;
}

int DesktopSession::run() {
    // A failed launch answers 1 without calling finish(); after a launch, the exit code depends on
    // what finish() returns.
    if (!launch()) return 1;
    if (display_.isWindowed())
        runWindowed();
    else
        runHeadless();
    return session_.finish() ? 0 : 1;
}

void DesktopSession::cancelFingers() {
    touches_.cancelAll();
    keys_.cancelAll();
}

bool DesktopSession::launch() {
    if (!session_.launch()) return false;
    backend_ = std::make_unique<SdlRenderBackend>(display_.getRenderer());
    // Fitted after the launch and after backend_ is made, because it skips a view or a backend
    // that does not exist yet. The window, hidden until now, is shown last, already fitted.
    fitGameToWindow();
    display_.show();
    return true;
}

void DesktopSession::followSaveStatus() {
    // A store nobody opened has nothing waiting, and asking must not open one.
    if (!engine::SettingsStore::hasInstance()) return;
    const bool notSaving = engine::SettingsStore::getInstance().hasUnsavedChanges();
    // Title and log change only when the status flips. If saving fails, recovers and fails again,
    // the title is changed three times, but the log line is written only at the first failure, as
    // toldNotSaving_ is never cleared.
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
    // Stored as well as applied, since handleEvent() passes geometry_ to touches_ to place mouse
    // and finger events. Drawing and input thus work from the same rectangle.
    geometry_ = display_.getGeometry();
    const engine::Rect& game = geometry_.game;
    if (engine::View* view = director().getView())
        if (view->getFrameSize() != game.size) view->setFrameSize(game.size);
    // The casts drop fractions, so a game width of 337.5 gives a viewport 337 pixels wide.
    if (backend_)
        backend_->setViewport(
            SDL_Rect{static_cast<int>(game.origin.x), static_cast<int>(game.origin.y),
                     static_cast<int>(game.size.width), static_cast<int>(game.size.height)});
}

void DesktopSession::beforeFrame() {
    // Looks at ticks 0, 60, 120 and so on; between them the title may lag behind the store.
    if (session_.getTicks() % kSaveStatusTicks == 0) followSaveStatus();
    keys_.beforeFrame();
}

void DesktopSession::runHeadless() {
    // No clock, events or presenting here: ticks follow each other until tick() answers false.
    while (session_.tick()) {
    }
}

void DesktopSession::runWindowed() {
    // The interval is 0 when the display's refresh rate is unknown.
    session_.startClock(display_.getRefreshInterval());
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    SDL_Event event;
    // Each pass empties the event queue before advancing, so the ticks see the newest input. The
    // end is checked after both steps, because an event or a tick may end the session, and nothing
    // is drawn after that.
    while (!session_.isOver()) {
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (session_.isOver()) break;
        uint64_t now = SDL_GetPerformanceCounter();
        // Counter units become seconds: at a frequency of 1,000,000, a difference of 16,000 is
        // 0.016 s. The answer is the number of ticks run, which may be 0.
        const int steps = session_.advance(static_cast<double>(now - last) / frequency);
        last = now;
        if (session_.isOver()) break;
        if (!director().isAnimating()) {
            // With a null event SDL only waits and leaves the event in the queue, so the next pass
            // still handles it.
            SDL_WaitEventTimeout(nullptr, kBackgroundWaitMs);
            continue;
        }
        // With vsync a frame is presented even when no tick ran, since present() is what paces the
        // loop. Without it, redrawing an unchanged frame is skipped and the short delay keeps the
        // loop from using a whole core.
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
            session_.stop();
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                session_.stop();
                return;
            }
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Mouse events queued before this one were made at the old size.
                fitGameToWindow();
                return;
            }
            activity_.onWindowEvent(event.window.event);
            // A finger that was down when the window lost focus will never be seen to lift.
            if (!activity_.isFocused()) cancelFingers();
            // Focus and background are separate questions: with keepRunningUnfocused the app may
            // stay in front although its fingers were just cancelled.
            session_.followActivity(activity_.wantsBackground());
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
            // takePlayerPress() is asked only about events that keys_ handled, so other keys leave
            // the autopilot flying.
            if (keys_.handleEvent(event) && keys_.takePlayerPress()) session_.playerTakesOver();
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            // The press that ends the autopilot falls through, so it also reaches the game as a
            // touch. Motion and release events come straight to the default case.
            session_.playerTakesOver();
            [[fallthrough]];
        default:
            if (engine::View* view = director().getView())
                touches_.handleEvent(event, *view, geometry_);
            return;
    }
}

void DesktopSession::draw() {
    director().drawFrame(*backend_);
}

bool DesktopSession::takeScreenshot(const std::string& file) {
    std::filesystem::path path(file);
    if (path.is_relative() && !options_.screenshotDir.empty())
        path = std::filesystem::path(options_.screenshotDir) / path;
    // Judged on the final path, after screenshotDir has been put in front, and before any folder
    // is created or file written. An empty answer means the path is accepted.
    const std::string refusal =
        screenshotRefusal(path.string(), engine::SettingsStore::getDataDir());
    if (!refusal.empty()) {
        engine::log("runner: screenshot failed: %s", refusal.c_str());
        return false;
    }
    std::error_code error;
    // The error code keeps this from throwing and is not looked at: if the folder cannot be made,
    // writing the PNG fails below and that reason is logged.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    // Drawn afresh because headless runs draw nothing between screenshots, and a window's back
    // buffer need not keep its content after a present.
    draw();
    std::string reason;
    if (!display_.saveScreenshot(path.string(), reason)) {
        engine::log("runner: screenshot failed: %s", reason.c_str());
        return false;
    }
    engine::log("runner: screenshot \"%s\" at frame %llu", path.string().c_str(),
                static_cast<unsigned long long>(session_.getTicks()));
    return true;
}

}  // namespace desktop
