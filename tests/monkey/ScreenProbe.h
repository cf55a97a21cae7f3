// What is on screen, read from the running scene: a short name for the screen (the topmost
// pop-up wins) and the points where a tap would press something there: the enabled buttons that
// can take a touch now (only those of the topmost pop-up while one is open, and only those
// inside a scroll view's viewport) and a few areas that react without being buttons (the revive
// disk).
//
// Names: "transition", "title", "stage select", "stage lock", "help", "revive help",
// "skin selector", "skin lock", "play N" (N the mechanic type 1 to 10), "pause", "revive",
// "result", "prompt splash", "tutorial help", "tutorial play", "tutorial skip", "tutorial ending",
// "empty".
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"

class GameScene;
class StageLayer;
class StageScene;
class TutorialScene;

namespace monkey {

struct ScreenView {
    std::string name;
    // Set for the screens that have them.
    GameScene* game = nullptr;
    StageScene* stageSelect = nullptr;
    TutorialScene* tutorial = nullptr;
    // The mechanic of a run while no pop-up is open.
    StageLayer* stage = nullptr;
    // For "stage lock": the stage offered; for "skin lock": the stage and the skin.
    int dialogStage = 0;
    int dialogSkin = 0;
};

ScreenView probeScreen();

// Centres, in design points, of what a tap would press now (see the header comment).
void findTapTargets(std::vector<engine::Vec2>& targets);

}  // namespace monkey
