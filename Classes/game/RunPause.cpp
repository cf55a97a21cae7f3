/*
 * Answers each pause question from one source: the scene for the run, the director for the frames,
 * the store for a background pause still due.
 */
#include "game/RunPause.h"

#include "engine/Director.h"
#include "progress/PrivateUserDefault.h"

namespace runpause {

bool isRunPaused(RunPauseDelegate* scene) {
    return scene && scene->getIsPause();
}

bool isFrameHeld() {
    return engine::Director::getInstance().isPaused();
}

void holdFrames() {
    engine::Director::getInstance().pause();
}

void releaseFrames() {
    engine::Director::getInstance().resume();
}

bool isBackgroundPauseDue() {
    return PrivateUserDefault::getIsPauseInBG();
}

}  // namespace runpause
