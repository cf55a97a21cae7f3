/*
 * Turns SDL key and gamepad events into touches on a sink, so the game sees fingers rather than
 * keys. The held keys and face buttons are kept as separate flags, and a touch goes out only when
 * their combined state changes between none held and some held. The pause button gets a second
 * touch id whose press spans calls: pressPauseButton begins it and beforeFrame ends it, so
 * beforeFrame has to run every frame. cancelAll closes both touches and clears the held state.
 */
#include "desktop/KeyboardInput.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "game/GameScene.h"

namespace desktop {
namespace {

engine::Vec2 screenCentre() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

// The pause button of the run on screen, when it is shown and can be pressed.
const engine::Node* shownPauseButton() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    auto* run = scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
    // A missing scene or run falls through as null, so the one test below covers every case.
    engine::Menu* menu = run ? run->getPauseMenu() : nullptr;
    // The run disables the button under its pop-ups (help, pause, revive offer, result).
    if (!menu || !menu->isEnabled() || !menu->isVisibleOnScreen()) return nullptr;
    if (menu->getChildren().empty()) return nullptr;
    return menu->getChildren().front().get();
}

}  // namespace

bool KeyboardInput::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        // The event counts as handled even for a button that padButton ignores.
        padButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return false;
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.sym) {
        case SDLK_SPACE:
            fingerKey(spaceDown_, down);
            return true;
        case SDLK_UP:
            fingerKey(upDown_, down);
            return true;
        case SDLK_ESCAPE:
            // SDL repeats the key-down while a key is held; without the repeat test a held Escape
            // or F11 would act again and again. The finger keys need no such test, as fingerKey
            // sends only changes.
            if (down && !event.key.repeat) pressPauseButton();
            return true;
        case SDLK_F11:
            if (down && !event.key.repeat) toggleFullScreen();
            return true;
        case SDLK_m:
            if (down && !event.key.repeat) {
                muted_ = !muted_;
                if (muteSink_) muteSink_(muted_);
            }
            return true;
        default:
            return false;
    }
}

void KeyboardInput::fingerKey(bool& key, bool down) {
    // Compares the finger before and after the change. With space held, pressing up sends nothing,
    // releasing space sends nothing, and releasing up then sends Ended.
    const bool wasDown = isFingerDown();
    key = down;
    if (!wasDown && isFingerDown()) {
        sink_(engine::TouchPhase::Began, kKeyTouchId, screenCentre());
        playerPressed_ = true;
    } else if (wasDown && !isFingerDown()) {
        sink_(engine::TouchPhase::Ended, kKeyTouchId, screenCentre());
    }
}

void KeyboardInput::padButton(Uint8 button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_Y: {
            const bool wasDown = isFingerDown();
            const unsigned bit = 1u << button;
            // A is button 0 and B is 1 in SDL, so both held give 3; releasing A leaves 2 and the
            // finger stays down.
            padButtonsDown_ = down ? padButtonsDown_ | bit : padButtonsDown_ & ~bit;
            if (!wasDown && isFingerDown()) {
                sink_(engine::TouchPhase::Began, kKeyTouchId, screenCentre());
                playerPressed_ = true;
            } else if (wasDown && !isFingerDown()) {
                sink_(engine::TouchPhase::Ended, kKeyTouchId, screenCentre());
            }
            return;
        }
        case SDL_CONTROLLER_BUTTON_START:
            if (down) pressPauseButton();
            return;
        default:
            return;
    }
}

void KeyboardInput::pressPauseButton() {
    // A second press before beforeFrame would begin the same touch id twice.
    if (pausePressed_) return;
    const engine::Node* button = shownPauseButton();
    if (!button) return;
    const engine::Rect box = button->getBoundingBox();
    // The point is kept so that the touch ends where it began, even if the button has moved or
    // gone by then.
    pausePoint_ =
        button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    sink_(engine::TouchPhase::Began, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = true;
}

void KeyboardInput::beforeFrame() {
    if (!pausePressed_) return;
    sink_(engine::TouchPhase::Ended, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = false;
}

void KeyboardInput::cancelAll() {
    // Has to come before the flags are cleared, or the finger would already look lifted. A key-up
    // arriving later finds no finger down and sends nothing.
    if (isFingerDown()) sink_(engine::TouchPhase::Cancelled, kKeyTouchId, screenCentre());
    spaceDown_ = upDown_ = false;
    padButtonsDown_ = 0;
    if (pausePressed_) sink_(engine::TouchPhase::Cancelled, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = false;
}

bool KeyboardInput::takePlayerPress() {
    // Reading clears the flag, so several presses between two calls are reported once.
    const bool pressed = playerPressed_;
    playerPressed_ = false;
    return pressed;
}

void KeyboardInput::toggleFullScreen() {
    if (!window_) return;
    // The desktop full-screen flag contains this bit, so the test sees either kind of full screen.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::log("runner: cannot switch full screen: %s", SDL_GetError());
}

}  // namespace desktop
