// One run of the application on the desktop, after SDL and the engine's services are set up: the
// driver's Session (launching, ticks, script commands, background, autopilot, recording) fed by
// the window's events and drawn into it.
//
// Windowed, ticks follow real time through the session's fixed-step clock and every displayed
// frame is drawn; headless, ticks run as fast as they can and the screen is drawn only for
// screenshots. Losing the window (minimised, hidden, or unfocused unless asked to keep running)
// sends the app to the background.
//
// When saved progress cannot reach the disk (an unwritable data folder, a full disk, a store
// another game holds), the window's title says so, and one log line, while the game plays on.
//
// With --autoplay the autopilot flies the runs until a player presses the mouse, a touch screen
// or a finger key. With --record the session is written as a replay script.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "driver/RunnerOptions.h"
#include "driver/Session.h"
#include "engine/Application.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/KeyboardInput.h"
#include "ports/sdl/SdlRenderBackend.h"
#include "ports/sdl/TouchInput.h"
#include "ports/sdl/WindowActivity.h"

namespace desktop {

class DesktopSession {
  public:
    DesktopSession(const driver::RunnerOptions& options, engine::Application& app,
                   DesktopDisplay& display, std::unique_ptr<std::istream> script);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Launches and runs until the end; answers the process exit code (0 for a normal end).
    int run();

    uint64_t getTicks() const { return session_.getTicks(); }

  private:
    // What the window does for the session.
    driver::SessionPort windowPort();
    bool launch();
    void runWindowed();
    void runHeadless();
    // The session's hook before each frame: the title's save status, the keys' pause press.
    void beforeFrame();

    void handleEvent(const SDL_Event& event);
    void cancelFingers();
    // Says in the window's title (and once in the log) whether progress is being saved.
    void followSaveStatus();
    // Fits the game to the window's size now: the view's frame and where frames are drawn.
    void fitGameToWindow();
    void draw();
    bool takeScreenshot(const std::string& file);

    const driver::RunnerOptions& options_;
    DesktopDisplay& display_;
    // Declared before the session, so it goes after it: the session resets the director, and
    // the scenes' textures must leave the backend before the backend goes.
    std::unique_ptr<SdlRenderBackend> backend_;
    driver::Session session_;
    TouchInput touches_;
    KeyboardInput keys_;
    WindowActivity activity_;
    // As of the last size event handled, so mouse events are read at the size they were made.
    WindowGeometry geometry_;
    bool notSaving_ = false;
    bool toldNotSaving_ = false;
};

}  // namespace desktop
