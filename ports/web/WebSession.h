// The game in a browser page: the driver's Session (launching, ticks, script commands,
// background) in the page's canvas, its ticks of 1/60 s stepped from the page's animation frames
// and drawn with WebGL. The canvas keeps its portrait shape (the page's style) and draws at its
// size times the device pixel ratio. Hiding the page or moving the focus away sends the game to
// the background. The keys are the desktop's: Space and Up a finger at the centre, Escape the
// run's pause button. The page's test hook can hand over a replay script (the desktop driver's
// format): its frames count from the tick it arrives at, and a "screenshot NAME" command holds
// the frames until resume(), so the page can be looked at exactly there; a "quit" ends the
// script, not the page.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "driver/GameKeys.h"
#include "driver/Session.h"
#include "engine/Application.h"
#include "ports/gles2/Gles2RenderBackend.h"
#include "ports/web/PageTouches.h"

namespace web {

class WebSession {
  public:
    // `canvasSelector`: the canvas's CSS selector, e.g. "#canvas".
    WebSession(engine::Application& app, std::string canvasSelector);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // Launches the application and starts the frame loop; false (logged) when it cannot.
    bool start();

    // The test hook.
    bool playScript(const std::string& text, std::string& error);
    // The name of the screenshot the frames are held at; "" while they run.
    const std::string& heldAt() const { return session_.heldAt(); }
    void resume() { session_.resume(); }
    bool scriptFinished() { return session_.scriptFinished(); }
    uint64_t getTicks() const { return session_.getTicks(); }
    // Milliseconds spent stepping and drawing, per drawn frame, since the last reset.
    double meanFrameMs() const { return drawnFrames_ ? busyMs_ / drawnFrames_ : 0.0; }
    double worstFrameMs() const { return worstFrameMs_; }
    long drawnFrames() const { return drawnFrames_; }
    void resetFrameStats();

  private:
    // What the page does for the session.
    driver::SessionPort pagePort();
    static void animationFrame(void* self);
    void frame();
    // A script's screenshot: drawn now, so the page shows exactly this frame while held.
    bool holdForScreenshot(const std::string& file);
    void fitCanvas();
    void followActivity();
    engine::Size cssSize() const;
    void installInput();
    engine::Vec2 canvasPoint(long clientX, long clientY) const;
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* data);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data);
    void cancelFingers();

    std::string canvas_;
    // Declared before the session, so it goes after it: the session resets the director, and
    // the scenes' textures must leave the backend before the backend goes.
    std::unique_ptr<engine::Gles2RenderBackend> backend_;
    driver::Session session_;
    double lastMs_ = 0.0;
    PageTouches touches_;
    driver::GameKeys keys_;
    bool hidden_ = false;
    bool focused_ = true;
    bool firstFrameLogged_ = false;
    double busyMs_ = 0.0, worstFrameMs_ = 0.0;
    long drawnFrames_ = 0;
};

}  // namespace web
