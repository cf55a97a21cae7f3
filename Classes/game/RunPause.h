// The one place the game asks whether a run is paused. There are four kinds of pause (see
// docs/ARCHITECTURE.md, "Kinds of pause"); each question below names the kind it reads, so a
// caller never reads a source of its own.
#pragma once

#include "game/RunPauseDelegate.h"

namespace runpause {

// The run is paused: its pause layer is open, from the pause button or the app leaving during
// the run; in the tutorial, its skip question is open. False without a scene (a bare stage).
bool isRunPaused(RunPauseDelegate* scene);

// The engine holds its frames (no scheduler, no actions): a paused run, a pause or skip layer,
// or the app in the background. A touch is not for the play while this holds.
bool isFrameHeld();
// Holds the engine's frames, and lets them go again.
void holdFrames();
void releaseFrames();

// The app went to the background since the run last started or resumed, and the run has not
// been paused for it yet. Kept in the store, so it outlives the process.
bool isBackgroundPauseDue();

}  // namespace runpause
