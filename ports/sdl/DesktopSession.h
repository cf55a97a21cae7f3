// One run of the application on the desktop, after SDL and the engine's services are set up:
// launches the application, then steps frames at a fixed 1/60 s and draws them.
//
// Frames are counted in ticks of 1/60 s of simulated time. Each tick first runs the script
// commands due at that tick, then steps one engine frame unless the frame loop is stopped (in the
// background). Windowed, ticks follow real time and every displayed frame is drawn; headless,
// ticks run as fast as they can and the screen is drawn only for screenshots. The wall clock, when
// fixed, moves 1/60 s per tick.
//
// When saved progress cannot reach the disk (an unwritable data folder, a full disk, a store
// another game holds), the window's title says so, and one log line, while the game plays on.
//
// With --autoplay the autopilot flies the runs, its touches queued before each frame after the
// script's, until a player presses the mouse, a touch screen or a finger key. With --record
// every touch queued and every background, host and screenshot command is written as a replay
// script, ending with the tick the session stopped at.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "driver/Autopilot.h"
#include "driver/ReplayScript.h"
#include "driver/RunnerOptions.h"
#include "driver/SessionRecorder.h"
#include "engine/Application.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/KeyboardInput.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "ports/sdl/TouchInput.h"
#include "ports/sdl/WindowActivity.h"

namespace desktop {

class DesktopSession {
  public:
    DesktopSession(const RunnerOptions& options, engine::Application& app, DesktopDisplay& display,
                   std::unique_ptr<std::istream> script);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Launches and runs until the end; answers the process exit code (0 for a normal end).
    int run();

    uint64_t getTicks() const { return ticks_; }

  private:
    bool launch();
    void runWindowed();
    void runHeadless();
    // Runs the commands due now and steps one frame; false when the run is over.
    bool tick();
    bool runCommand(const ScriptCommand& command);
    bool scriptFinished() { return !script_ || !script_->peek(); }
    bool reachedFrameLimit() const;

    void handleEvent(const SDL_Event& event);
    // Every touch of the session goes through here, so a recording misses none.
    void queueTouch(engine::TouchPhase phase, int id, const engine::Vec2& point);
    void playerTakesOver();
    void followWindowActivity();
    void enterBackground();
    void enterForeground();
    // Says in the window's title (and once in the log) whether progress is being saved.
    void followSaveStatus();
    // Fits the game to the window's size now: the view's frame and where frames are drawn.
    void fitGameToWindow();
    void draw();
    bool takeScreenshot(const std::string& file);
    void fail();

    const RunnerOptions& options_;
    engine::Application& app_;
    DesktopDisplay& display_;
    // The script, read as the run goes; null without one.
    std::unique_ptr<std::istream> scriptStream_;
    std::unique_ptr<ReplayScriptReader> script_;
    std::unique_ptr<SdlRenderBackend> backend_;
    TouchInput touches_;
    KeyboardInput keys_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<SessionRecorder> recorder_;
    WindowActivity activity_;
    // As of the last size event handled, so mouse events are read at the size they were made.
    WindowGeometry geometry_;
    uint64_t ticks_ = 0;
    bool inBackground_ = false;
    bool notSaving_ = false;
    bool toldNotSaving_ = false;
    bool quit_ = false;
    bool failed_ = false;
};

}  // namespace desktop
