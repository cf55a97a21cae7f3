/*
 * Opens the tutorial, starts its play and steers it one frame at a time. openTutorial() comes
 * first, because the other helpers look the running scene up afresh on each call. startPlay()
 * follows before any steering.
 */
#include "TutorialFixture.h"

#include "engine/SpriteFrameCache.h"
#include "support/BarOpening.h"
#include "support/JvmSanitizerOptions.h"

namespace tutorialtest {
namespace {

// The help overlay fades for 0.1 s before the play starts.
constexpr int kHelpFadeFrames = 8;

}  // namespace

TutorialScene* TutorialFixture::openTutorial(int transitionScene) {
    engine::RefPtr<engine::Scene> next = TutorialScene::createScene(transitionScene);
    EXPECT_TRUE(next);
    if (!next) return nullptr;
    engine::Director::getInstance().replaceScene(next.get());
    // tutorial() searches the running scene, so a frame must pass between the replacement and the
    // lookup.
    step();
    return tutorial();
}

TutorialLayer* TutorialFixture::play() const {
    TutorialScene* scene = tutorial();
    return scene ? scene->getTutorialLayer() : nullptr;
}

void TutorialFixture::startPlay() {
    tap(kFingerX, kFingerY);
    step(kHelpFadeFrames);
    ASSERT_TRUE(tutorial()->getIsGameStart());
}

void TutorialFixture::setFinger(bool down) {
    finger.queue(down);
}

void TutorialFixture::steerAndStep() {
    setFinger(testsupport::wantsFingerThroughOpening(*play()));
    step();
}

void TutorialFixture::steerToTheEnd(int limit) {
    // The end is checked before each frame. Reaching the limit fails nothing here, so callers
    // check the outcome themselves.
    for (int i = 0; i < limit && !play()->getIsGameEnd(); ++i) steerAndStep();
}

const engine::SpriteFrame* TutorialFixture::hintFrame() const {
    auto* hint = tutorial()->getChildByTag<engine::Sprite>(TutorialScene::kTagHint);
    return hint ? hint->getSpriteFrame() : nullptr;
}

const engine::SpriteFrame* TutorialFixture::frame(const char* name) {
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

}  // namespace tutorialtest
