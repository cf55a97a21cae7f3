/*
 * Turns key and gamepad button changes into touch events for the sink, so the game receives them
 * as fingers. The finger keys share one finger: a change is stored in a flag or a bit, and
 * fingerChanged() compares the state before and after to send Began or Ended at the screen's
 * centre. The pause press is a second finger that pressPauseButton() puts down and beforeFrame()
 * lifts. Until beforeFrame() or cancelAll() runs, that finger stays down and further pause presses
 * are ignored.
 */
#include "driver/GameKeys.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "game/GameScene.h"

namespace driver {
namespace {

engine::Vec2 screenCentre() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

// The pause button of the run on screen, when it is shown and can be pressed.
const engine::Node* shownPauseButton() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    auto* run = scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
    engine::Menu* menu = run ? run->getPauseMenu() : nullptr;
    // The run disables the button under its pop-ups (help, pause, revive offer, result).
    if (!menu || !menu->isEnabled() || !menu->isVisibleOnScreen()) return nullptr;
    // front() on an empty list would be undefined behaviour.
    if (menu->getChildren().empty()) return nullptr;
    return menu->getChildren().front().get();
}

}  // namespace

void GameKeys::key(GameKey key, bool down, bool repeat) {
    switch (key) {
        case GameKey::Space:
            fingerKey(spaceDown_, down);
            return;
        case GameKey::Up:
            fingerKey(upDown_, down);
            return;
        case GameKey::Escape:
        case GameKey::PadStart:
            // A held Escape must not tap the button again and again. The finger keys need no such
            // check: a repeat stores a state they already have, so fingerChanged() sends nothing.
            if (down && !repeat) pressPauseButton();
            return;
        case GameKey::PadA:
            padButton(1u << 0, down);
            return;
        case GameKey::PadB:
            padButton(1u << 1, down);
            return;
        case GameKey::PadX:
            padButton(1u << 2, down);
            return;
        case GameKey::PadY:
            padButton(1u << 3, down);
            return;
    }
}

void GameKeys::fingerKey(bool& key, bool down) {
    // Read before the flag changes; afterwards the old state is lost and no edge could be found.
    const bool wasDown = isFingerDown();
    key = down;
    fingerChanged(wasDown);
}

void GameKeys::padButton(unsigned bit, bool down) {
    const bool wasDown = isFingerDown();
    padButtonsDown_ = down ? padButtonsDown_ | bit : padButtonsDown_ & ~bit;
    fingerChanged(wasDown);
}

void GameKeys::fingerChanged(bool wasDown) {
    // Only the first key down and the last key up count: Space down sends Began, pad A down and
    // Space up send nothing, pad A up sends Ended.
    if (!wasDown && isFingerDown()) {
        sink_(engine::TouchPhase::Began, kKeyTouchId, screenCentre());
        playerPressed_ = true;
    } else if (wasDown && !isFingerDown()) {
        sink_(engine::TouchPhase::Ended, kKeyTouchId, screenCentre());
    }
}

void GameKeys::pressPauseButton() {
    if (pausePressed_) return;
    const engine::Node* button = shownPauseButton();
    if (!button) return;
    const engine::Rect box = button->getBoundingBox();
    // The box is in the parent's coordinates, the sink gets world ones. The point is stored so
    // that the lift lands where the press did, even if the button has moved since.
    pausePoint_ =
        button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    sink_(engine::TouchPhase::Began, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = true;
}

void GameKeys::beforeFrame() {
    if (!pausePressed_) return;
    sink_(engine::TouchPhase::Ended, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = false;
}

void GameKeys::cancelAll() {
    // Tested before the flags are cleared, or a held finger would never get its Cancelled. A press
    // not yet taken by takePlayerPress() is kept.
    if (isFingerDown()) sink_(engine::TouchPhase::Cancelled, kKeyTouchId, screenCentre());
    spaceDown_ = upDown_ = false;
    padButtonsDown_ = 0;
    if (pausePressed_) sink_(engine::TouchPhase::Cancelled, kKeyTouchId + 1, pausePoint_);
    pausePressed_ = false;
}

bool GameKeys::takePlayerPress() {
    const bool pressed = playerPressed_;
    playerPressed_ = false;
    return pressed;
}

}  // namespace driver
