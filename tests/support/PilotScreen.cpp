/*
 * Decides frame by frame whether a pilot may act: pending finger work and transitions come first,
 * then the title is tapped through, and another running scene is handed back.
 */
#include "support/PilotScreen.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "screens/TitleScene.h"
#include "support/RecordedFingers.h"

namespace testsupport {

engine::Scene* screenToPlay(RecordedFingers& fingers, uint64_t frame, uint64_t settle) {
    // The lift is tried first because settling() already holds on that frame and would hide it.
    if (fingers.liftTap(frame) || fingers.settling(frame)) return nullptr;
    engine::Director& director = engine::Director::getInstance();
    if (director.isInTransition()) return nullptr;
    engine::Scene* scene = director.getRunningScene();
    if (!scene) return nullptr;
    auto* title = scene->getChildByTag<TitleScene>(TitleScene::kSceneTag);
    if (!title) return scene;
    engine::Node* menu = title->getChildByTag(TitleScene::kTagPlayMenu);
    engine::Node* play = menu ? menu->getChildByTag(TitleScene::kTagPlayButton) : nullptr;
    if (play) fingers.tapOn(frame, play, settle);
    return nullptr;
}

}  // namespace testsupport
