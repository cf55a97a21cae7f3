#include "game/RunPause.h"

#include "engine/Director.h"
#include "progress/PrivateUserDefault.h"

namespace runpause {

bool isRunPaused(RunPauseDelegate* gameScene) {
    return gameScene && gameScene->getIsPause();
}

bool isFrameHeld() {
    return engine::Director::getInstance().isPaused();
}

bool isBackgroundPauseDue() {
    return PrivateUserDefault::getIsPauseInBG();
}

}  // namespace runpause
