#include "TutorialFixture.h"

#include <algorithm>

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Audio.h"
#include "engine/SpriteFrameCache.h"
#include "ports/jvm/JavaHost.h"
#include "support/BarOpening.h"
#include "support/JvmSanitizerOptions.h"
#include "support/TestJavaHost.h"

namespace tutorialtest {
namespace {

// The help overlay fades for 0.1 s before the play starts.
constexpr int kHelpFadeFrames = 8;

bool startJavaHost() {
    return testsupport::startJavaHostOnce({{"twinestep.host.record", "true"}});
}

}  // namespace

void TutorialFixture::SetUp() {
    GameFixture::SetUp();
    loadLaunchSheets();
    ASSERT_TRUE(startJavaHost()) << "the desktop Java host is needed (a JDK and the host jar)";
    testsupport::resetRecordingJavaHost();
}

void TutorialFixture::TearDown() {
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    GameFixture::TearDown();
}

TutorialScene* TutorialFixture::openTutorial(int transitionScene) {
    engine::RefPtr<engine::Scene> next = TutorialScene::createScene(transitionScene);
    EXPECT_TRUE(next);
    if (!next) return nullptr;
    engine::Director::getInstance().replaceScene(next.get());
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

void TutorialFixture::finishTransition(int maxFrames) {
    step();
    for (int i = 0; i < maxFrames && engine::Director::getInstance().isInTransition(); ++i) step();
}

int TutorialFixture::stepUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    while (frames < limit && !done()) {
        step();
        ++frames;
    }
    return frames;
}

void TutorialFixture::tapNode(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 centre =
        node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    tap(centre.x, centre.y);
}

void TutorialFixture::setFinger(bool down) {
    finger.queue(down);
}

void TutorialFixture::steerAndStep() {
    setFinger(testsupport::wantsFingerThroughOpening(*play()));
    step();
}

void TutorialFixture::steerToTheEnd(int limit) {
    for (int i = 0; i < limit && !play()->getIsGameEnd(); ++i) steerAndStep();
}

std::vector<std::string> TutorialFixture::takeHostCalls() {
    return desktop::JavaHost::takeCalls();
}

int TutorialFixture::countHostCalls(const std::string& line) {
    const std::vector<std::string> calls = takeHostCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

std::vector<std::string> TutorialFixture::playedEffects() const {
    std::vector<std::string> files;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getCalls()) {
        if (call.op == "playEffect") files.push_back(call.file);
    }
    return files;
}

int TutorialFixture::countAudioCalls(const std::string& op) const {
    const std::vector<engine::AudioCall>& calls = engine::AudioEngine::getInstance().getCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const engine::AudioCall& c) { return c.op == op; }));
}

const engine::SpriteFrame* TutorialFixture::hintFrame() const {
    auto* hint = tutorial()->getChildByTag<engine::Sprite>(TutorialScene::kTagHint);
    return hint ? hint->getSpriteFrame() : nullptr;
}

const engine::SpriteFrame* TutorialFixture::frame(const char* name) {
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

}  // namespace tutorialtest
