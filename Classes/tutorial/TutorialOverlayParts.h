// Pieces the tutorial's screens share.
#pragma once

#include <functional>

#include "engine/Action.h"
#include "engine/Node.h"

// Adds the dimming of an overlay at tag and z-order 1: black at half opacity over `size`. False
// when the colour layer cannot be made.
bool addTutorialDimming(engine::Node* overlay, const engine::Size& size);

// The press of a skip button: up to 1.2 in 0.1 s, held 0.025 s, back to 1.0 in 0.05 s, then
// `then`.
engine::RefPtr<engine::Action> tutorialButtonPress(std::function<void()> then);

// The blink of the tutorial mark and the start call, for ever: down to opacity 51 in 0.75 s eased
// in, back to 255 in 0.75 s eased out (rate 2 both).
engine::RefPtr<engine::Action> tutorialBlink();
