// The tutorial on a hosted game (support/HostedGameFixture.h): the scene opened as the only one,
// its play started and steered by a bot finger, its hint read. Frames are stepped by hand, 1/60 s
// each; touches go through the engine's dispatcher, as a finger's do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "support/BotFinger.h"
#include "support/HostedGameFixture.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialScene.h"

namespace tutorialtest {

class TutorialFixture : public testsupport::HostedGameFixture {
  protected:
    // The host records its calls; its videos end on their own.
    TutorialFixture() : HostedGameFixture({{"twinestep.host.record", "true"}}) {}

    // Runs a new tutorial as the only scene, with no transition, and lets one frame run.
    TutorialScene* openTutorial(int transitionScene = TutorialScene::kTransitionToTitle);
    TutorialScene* tutorial() const {
        return runningLayer<TutorialScene>(TutorialScene::kTagInScene);
    }
    TutorialLayer* play() const;

    // Taps the help overlay away from its skip button and waits out its fade: the play runs.
    void startPlay();

    // Puts the finger down or lifts it, through the engine, for the next frame.
    void setFinger(bool down);
    // One frame of the steering bot, which flies through the middle of the next opening.
    void steerAndStep();
    // Steers until the play has ended (or `limit` frames passed).
    void steerToTheEnd(int limit = 3000);

    // The sprite frame of the scene's hint picture, or null when none shows.
    const engine::SpriteFrame* hintFrame() const;
    static const engine::SpriteFrame* frame(const char* name);

    // Where the fixture's taps and its steering finger (finger 0) touch.
    static constexpr float kFingerX = 160.f;
    static constexpr float kFingerY = 100.f;
    testsupport::BotFinger finger{0, engine::Vec2(kFingerX, kFingerY)};
};

}  // namespace tutorialtest
