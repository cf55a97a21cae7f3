// Where attract mode goes on from the screens around the runs, as a finger would: the title's
// play button, the newest open stage of the stage select, and the skip button of the tutorial's
// opening overlay (the pilot flies stages, not the tutorial).
#pragma once

namespace engine {
class Node;
}

// The button to press on the screen running now, or null (another screen, a screen changing, a
// button that is not on screen).
const engine::Node* attractMenuButton();
