/*
 * Runs the driver's session on the page's canvas. start() makes the WebGL context and the backend,
 * launches the game, installs the listeners and then hands the loop to the browser. Each animation
 * frame gives its elapsed time to the session and draws if a step ran. Input goes the other way:
 * the listeners turn page coordinates into canvas points for touches_ and keys_, and the session
 * calls back through the port. The loop and the listeners hold a plain pointer to the object, so
 * it must live as long as they can fire.
 */
#include "ports/web/WebSession.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "driver/ReplayScript.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace web {
namespace {

// The page's animation frames come at the display's rate, usually 60 Hz.
constexpr double kAssumedRefreshSeconds = 1.0 / 60.0;

engine::Director& director() {
    return engine::Director::getInstance();
}

driver::SessionSettings pageSessionSettings() {
    driver::SessionSettings settings;
    settings.logName = "web";
    return settings;
}

}  // namespace

// Members are built in declaration order, so pagePort() runs before lastMs_, touches_ and keys_
// exist. It may capture `this` in its callbacks but must not use those members itself.
WebSession::WebSession(engine::Application& app, std::string canvasSelector)
    : canvas_(std::move(canvasSelector)),
      session_(app, pageSessionSettings(), pagePort()),
      keys_([this](engine::TouchPhase phase, int id, const engine::Vec2& point) {
          session_.queueTouch(phase, id, point);
      }) {}

WebSession::~WebSession() = default;

driver::SessionPort WebSession::pagePort() {
    driver::SessionPort port;
    port.screenshot = [this](const std::string& file) { return holdForScreenshot(file); };
    port.cancelFingers = [this] { cancelFingers(); };
    port.beforeFrame = [this] { keys_.beforeFrame(); };
    port.backInForeground = [this] {
        // The time spent away is not played.
        session_.resetClock();
        // frame() measures from lastMs_, so it moves along with the session's clock. Otherwise,
        // after ten seconds without frames, the next one would pass about 10.0 to advance().
        lastMs_ = emscripten_get_now();
    };
    // The page goes on; only its script ends.
    port.quit = [this] { session_.endScript(); };
    return port;
}

engine::Size WebSession::cssSize() const {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

// Gives the canvas one buffer pixel per device pixel, then tells the backend and the view. A
// canvas of 320 x 568 CSS pixels at a ratio of 2 gets 640 x 1136.
void WebSession::fitCanvas() {
    const engine::Size css = cssSize();
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas that is not laid out measures 0 x 0, so each side is kept at 1 or more.
    const int width = std::max(1, static_cast<int>(std::lround(css.width * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(css.height * ratio)));
    int currentWidth = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &currentWidth, &currentHeight);
    // Setting a canvas's size clears its picture, even when the size is the same, so it is set
    // only on a real change.
    if (currentWidth != width || currentHeight != height)
        emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
    if (backend_) backend_->setSize(width, height);
    const engine::Size pixels(static_cast<float>(width), static_cast<float>(height));
    // start() first calls this before the launch, when there may be no view yet.
    if (engine::View* view = director().getView())
        if (view->getFrameSize() != pixels) view->setFrameSize(pixels);
}

// The order matters: the context must be current before the backend is built, the view factory set
// before the launch, and lastMs_ set before the first animation frame.
bool WebSession::start() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas: alpha values left by blending do not let the page show through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The page (and its test) may read the canvas back between frames.
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas_.c_str(), &attributes);
    // A failed creation gives zero or a negative handle, not only zero.
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        engine::log("web: this browser gives no WebGL context to %s", canvas_.c_str());
        return false;
    }
    int width = 0, height = 0;
    // The 1 x 1 size is a placeholder; fitCanvas() sets the real one just below.
    backend_ = std::make_unique<engine::Gles2RenderBackend>(1, 1);
    if (!backend_->isReady()) return false;
    fitCanvas();
    emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height);
    const engine::Size pixels(static_cast<float>(width), static_cast<float>(height));
    // The canvas is measured again when a view is made, as it may have changed since. The captured
    // `pixels` serves only if that query fails.
    engine::View::setFactory([pixels, this](const std::string& title) {
        emscripten_set_window_title(title.c_str());
        engine::Size size = pixels;
        int w = 0, h = 0;
        if (emscripten_get_canvas_element_size(canvas_.c_str(), &w, &h) ==
            EMSCRIPTEN_RESULT_SUCCESS)
            size = engine::Size(static_cast<float>(w), static_cast<float>(h));
        return engine::RefPtr<engine::View>(new engine::View(title, size));
    });
    if (!session_.launch()) return false;
    // The resize listener is not installed yet, so a change of size during the launch is caught
    // here, and the view gets its frame size.
    fitCanvas();
    installInput();
    session_.startClock(kAssumedRefreshSeconds);
    lastMs_ = emscripten_get_now();
    // A rate of 0 follows the browser's animation frames. The last 0 makes the call return, so
    // start() can report success.
    emscripten_set_main_loop_arg(&WebSession::animationFrame, this, 0, 0);
    return true;
}

void WebSession::animationFrame(void* self) {
    static_cast<WebSession*>(self)->frame();
    // The frame's log lines reach the console together, also when no step ran.
    engine::flushLog();
}

void WebSession::frame() {
    const double now = emscripten_get_now();
    const double elapsed = (now - lastMs_) / 1000.0;
    // Moved on before the check for a hold, so held time is never played: after a five-second hold
    // the next frame still passes only the time since the previous animation frame.
    lastMs_ = now;
    if (!session_.heldAt().empty()) return;
    const double busyStart = emscripten_get_now();
    const int steps = session_.advance(elapsed);
    // Without a step the last picture stays on the canvas. At 120 Hz a frame brings about 8.3 ms
    // against a tick of 16.7 ms, so many frames end here. They are left out of the statistics too.
    if (steps <= 0 || !director().isAnimating()) return;
    director().drawFrame(*backend_);
    const double busy = emscripten_get_now() - busyStart;
    busyMs_ += busy;
    worstFrameMs_ = std::max(worstFrameMs_, busy);
    ++drawnFrames_;
    if (!firstFrameLogged_) {
        firstFrameLogged_ = true;
        engine::log("web: first frame drawn %.0f ms after the page started loading",
                    EM_ASM_DOUBLE({ return performance.now(); }));
        // The page takes its loading poster away.
        EM_ASM({
            if (typeof TwinestepPage == "object") TwinestepPage.firstFrame();
        });
    }
}

// The sum and the count are cleared together, since the mean is their quotient. firstFrameLogged_
// stays set, so the first frame is not announced twice.
void WebSession::resetFrameStats() {
    busyMs_ = worstFrameMs_ = 0.0;
    drawnFrames_ = 0;
}

// The text is read twice: here for the check, then by the session from its own stream. A refused
// text fills `error` and leaves the session as it was.
bool WebSession::playScript(const std::string& text, std::string& error) {
    // Checked whole first, so a bad script is refused before any of it runs.
    const driver::ScriptParseResult parsed = driver::parseReplayScript(text);
    if (!parsed.ok()) {
        error = parsed.error;
        return false;
    }
    session_.playScript(std::make_unique<std::istringstream>(text), "the page's script");
    return true;
}

bool WebSession::holdForScreenshot(const std::string& file) {
    director().drawFrame(*backend_);
    // An empty name would read as "not held" in frame(), and the frames would run on, so a default
    // takes its place.
    session_.holdAt(file.empty() ? "screenshot" : file);
    engine::log("web: held for screenshot \"%s\" at frame %llu", session_.heldAt().c_str(),
                static_cast<unsigned long long>(session_.getTicks()));
    return true;
}

void WebSession::followActivity() {
    // The game is active only while the page is both visible and focused. A page shown again
    // without the focus has hidden_ false and focused_ false, and so stays in the background.
    session_.followActivity(hidden_ || !focused_);
    // A hidden page runs no frames that would write them.
    engine::flushLog();
}

// Both sources of fingers are cancelled together, as a press may come from the pointer or from a
// key.
void WebSession::cancelFingers() {
    touches_.cancelAll();
    keys_.cancelAll();
}

// Turns a position in the browser's window into one from the canvas's top left corner: 210, 130
// with the corner at 50, 30 gives 160, 100. The result is in CSS pixels, not buffer pixels, so the
// callers pass cssSize() along with it. The corner is read each time because scrolling and layout
// move it.
engine::Vec2 WebSession::canvasPoint(long clientX, long clientY) const {
    const double left = EM_ASM_DOUBLE(
        { return document.querySelector(UTF8ToString($0)).getBoundingClientRect().left; },
        canvas_.c_str());
    const double top = EM_ASM_DOUBLE(
        { return document.querySelector(UTF8ToString($0)).getBoundingClientRect().top; },
        canvas_.c_str());
    return engine::Vec2(static_cast<float>(clientX - left), static_cast<float>(clientY - top));
}

EM_BOOL WebSession::onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* self = static_cast<WebSession*>(data);
    engine::View* view = director().getView();
    // Only the main button counts. Move events also report button 0 when no button changed, so
    // they pass this check.
    if (!view || event->button != 0) return EM_FALSE;
    const engine::Vec2 point = self->canvasPoint(event->clientX, event->clientY);
    const engine::Size size = self->cssSize();
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            self->touches_.mouseDown(point, *view, size);
            // Taken, so the browser starts no selection or drag. Moves and lifts are left to the
            // page, since they are heard on the whole window.
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            self->touches_.mouseMove(point, *view, size);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            self->touches_.mouseUp(point, *view, size);
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL WebSession::onTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    auto* self = static_cast<WebSession*>(data);
    engine::View* view = director().getView();
    if (!view) return EM_FALSE;
    const engine::Size size = self->cssSize();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The event also lists fingers that did not change. With two down and one moving, only the
        // moving one is passed on.
        if (!touch.isChanged) continue;
        const engine::Vec2 point = self->canvasPoint(touch.clientX, touch.clientY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                self->touches_.touchStart(touch.identifier, point, *view, size);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                self->touches_.touchMove(touch.identifier, point, *view, size);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                self->touches_.touchEnd(touch.identifier, type == EMSCRIPTEN_EVENT_TOUCHCANCEL,
                                        point, *view, size);
                break;
            default:
                break;
        }
    }
    // Taken, so the browser neither scrolls nor makes mouse events of the touches.
    return EM_TRUE;
}

EM_BOOL WebSession::onKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    auto* self = static_cast<WebSession*>(data);
    // `code` names the key's place on the keyboard, not its character, so the layout does not
    // matter.
    const std::string code = event->code;
    driver::GameKey key;
    if (code == "Space")
        key = driver::GameKey::Space;
    else if (code == "ArrowUp")
        key = driver::GameKey::Up;
    else if (code == "Escape")
        key = driver::GameKey::Escape;
    else
        return EM_FALSE;
    // Until there is a view the keys are left to the browser.
    if (!director().getView()) return EM_FALSE;
    self->keys_.key(key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0);
    // Taken, so Space and Up do not scroll the page.
    return EM_TRUE;
}

void WebSession::installInput() {
    const char* target = canvas_.c_str();
    emscripten_set_mousedown_callback(target, this, EM_TRUE, &WebSession::onMouse);
    // Moves and lifts are followed outside the canvas too, so a press that leaves it still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                      &WebSession::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebSession::onMouse);
    // Touch events keep going to the element where the touch began, so the canvas hears a finger
    // that slides off it; the mouse needs the window for that.
    emscripten_set_touchstart_callback(target, this, EM_TRUE, &WebSession::onTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, &WebSession::onTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, &WebSession::onTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, &WebSession::onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                    &WebSession::onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                  &WebSession::onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE,
                                   [](int, const EmscriptenUiEvent*, void* data) -> EM_BOOL {
                                       // Browser zoom arrives here too, as it changes the pixel
                                       // ratio.
                                       static_cast<WebSession*>(data)->fitCanvas();
                                       return EM_FALSE;
                                   });
    emscripten_set_visibilitychange_callback(
        this, EM_TRUE,
        [](int, const EmscriptenVisibilityChangeEvent* event, void* data) -> EM_BOOL {
            auto* self = static_cast<WebSession*>(data);
            self->hidden_ = event->hidden != 0;
            self->followActivity();
            return EM_FALSE;
        });
    // One handler serves both blur and focus and tells them apart by the event's type.
    auto focus = [](int type, const EmscriptenFocusEvent*, void* data) -> EM_BOOL {
        auto* self = static_cast<WebSession*>(data);
        self->focused_ = type == EMSCRIPTEN_EVENT_FOCUS;
        // A finger that was down when the focus went will never be seen to lift.
        if (!self->focused_) self->cancelFingers();
        self->followActivity();
        return EM_FALSE;
    };
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, focus);
}

}  // namespace web
