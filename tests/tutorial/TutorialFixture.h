// The tutorial on the real engine, assets, settings store and Java host: each test gets a fresh
// settings store in a scratch folder, the game's assets and launch sprite sheets, a recording
// audio backend, a fixed random source and the desktop Java host with its calls recorded. Frames
// are stepped by hand, 1/60 s each; touches go through the engine's dispatcher, as a finger's do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "support/BotFinger.h"
#include "support/GameFixture.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialScene.h"

namespace tutorialtest {

class TutorialFixture : public testsupport::GameFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a new tutorial as the only scene, with no transition, and lets one frame run.
    TutorialScene* openTutorial(int transitionScene = TutorialScene::kTransitionToTitle);
    // The running scene's child with `tag` as T, or null.
    template <class T>
    T* runningLayer(int tag) const {
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        return running ? running->getChildByTag<T>(tag) : nullptr;
    }
    TutorialScene* tutorial() const {
        return runningLayer<TutorialScene>(TutorialScene::kTagInScene);
    }
    TutorialLayer* play() const;

    // Taps the help overlay away from its skip button and waits out its fade: the play runs.
    void startPlay();
    // Steps one frame, then until no transition runs.
    void finishTransition(int maxFrames = 120);
    // Steps until `done` answers true or `limit` frames passed; answers the frames stepped.
    int stepUntil(const std::function<bool()>& done, int limit);
    // A tap on the middle of `node`, in world coordinates.
    void tapNode(const engine::Node* node);

    // Puts the finger down or lifts it, through the engine, for the next frame.
    void setFinger(bool down);
    // One frame of the steering bot, which flies through the middle of the next opening.
    void steerAndStep();
    // Steers until the play has ended (or `limit` frames passed).
    void steerToTheEnd(int limit = 3000);

    // The host's printed lines since the last take.
    std::vector<std::string> takeHostCalls();
    int countHostCalls(const std::string& line);
    // The effects played since the audio calls were last cleared, by file name.
    std::vector<std::string> playedEffects() const;
    int countAudioCalls(const std::string& op) const;

    // The sprite frame of the scene's hint picture, or null when none shows.
    const engine::SpriteFrame* hintFrame() const;
    static const engine::SpriteFrame* frame(const char* name);

    // Where the fixture's taps and its steering finger (finger 0) touch.
    static constexpr float kFingerX = 160.f;
    static constexpr float kFingerY = 100.f;
    testsupport::BotFinger finger{0, engine::Vec2(kFingerX, kFingerY)};
};

}  // namespace tutorialtest
