/*
 * Launching either stops early with false or ends with a running scene, and on the way what the
 * engine reports (title, frame size, platform, visible size) is copied into public fields for
 * tests to compare. After that a scheduled callback and a touch listener keep writing into the
 * same object through `this`, so the app has to outlive the scene.
 */
#include "SceneTestApp.h"

#include "ReferenceScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TouchListener.h"

using namespace engine;

namespace desktoptest {

void SceneTestApp::note(const std::string& what) {
    journal.push_back(what);
    // Pushed together with the name, so the same index in both vectors describes one call.
    journalFrames.push_back(Director::getInstance().getFrameCount());
}

bool SceneTestApp::applicationDidFinishLaunching() {
    // Noted before the launch can fail, so a refused launch still appears in the journal.
    note("launch");
    if (!launchSucceeds) {
        log("SceneTestApp: told to fail its launch");
        return false;
    }
    Director& director = Director::getInstance();
    RefPtr<View> view = View::create(viewTitle);
    director.setView(view);
    viewTitleSeen = view->getTitle();
    frameSizeSeen = view->getFrameSize();
    platformSeen = director.getPlatform();
    if (!prepareReferenceAssets()) return false;
    visibleSizeSeen = director.getVisibleSize();
    RefPtr<Scene> scene = buildReferenceScene();
    if (!scene) return false;
    scene->schedule([this](float) { ++framesUpdated; }, 0.f, "count");
    auto listener = TouchListenerAllAtOnce::create();
    // Builds one handler per phase. The inner lambda copies `phase`, because the parameter is gone
    // by the time touches arrive.
    auto record = [this](TouchPhase phase) {
        return [this, phase](const std::vector<Touch*>& batch) {
            for (Touch* t : batch)
                touches.push_back(
                    {phase, t->getId(), t->getLocation(), Director::getInstance().getFrameCount()});
        };
    };
    listener->onTouchesBegan = record(TouchPhase::Began);
    listener->onTouchesMoved = record(TouchPhase::Moved);
    listener->onTouchesEnded = record(TouchPhase::Ended);
    listener->onTouchesCancelled = record(TouchPhase::Cancelled);
    director.getEventDispatcher().addListenerWithSceneGraphPriority(listener, scene.get());
    director.runWithScene(scene.get());
    return true;
}

void SceneTestApp::applicationDidEnterBackground() {
    note("background");
    Director::getInstance().pause();
    Director::getInstance().stopAnimation();
}

void SceneTestApp::applicationWillEnterForeground() {
    note("foreground");
    Director::getInstance().resume();
    Director::getInstance().startAnimation();
}

}  // namespace desktoptest
