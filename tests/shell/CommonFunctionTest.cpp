/*
 * Checks the shared helpers for sound effects, frame animations and random integers against the
 * engine's own records: its audio call list, its sprite frame cache and its replaceable random
 * source. Each test calls a helper, then reads what reached the engine. The animation test needs
 * its sprite sheet loaded first, because it compares frames with the cached ones by pointer.
 */
#include <gtest/gtest.h>

#include <set>

#include "CommonFunction.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "progress/PrivateUserDefault.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

using CommonFunctionTest = testsupport::GameFixture;

TEST_F(CommonFunctionTest, EffectsPlayOnlyWhileTheSoundSwitchIsOn) {
    EXPECT_NE(CommonFunction::myEffectPlayWithFile("SE_Enter.wav"), 0u) << "on by default";
    PrivateUserDefault::setSound(false);
    // A muted effect returns 0, the value that stands for no sound.
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("SE_Enter.wav"), 0u);
    PrivateUserDefault::setSound(true);
    EXPECT_NE(CommonFunction::myEffectPlayWithFile("coin03.mp3"), 0u);
    int played = 0;
    for (const AudioCall& call : AudioEngine::getInstance().getCalls()) {
        if (call.op != "playEffect") continue;
        ++played;
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.pitch, 1.f);
        EXPECT_EQ(call.pan, 0.f);
        EXPECT_EQ(call.gain, 1.f);
    }
    // Three effects were asked for but two are recorded: the muted one never reached the audio
    // engine.
    EXPECT_EQ(played, 2);
}

TEST_F(CommonFunctionTest, AnimationsRunUpwardsOrDownwardsAndStayOnTheirLastFrame) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("tutorial_gameimage.plist"));
    // A first number above the last counts down, so 2 to 1 gives finger 2, then finger 1.
    auto down = CommonFunction::createAnimation("tutorial_finger_%d.png", 2, 1, 0.7f);
    ASSERT_EQ(down->getFrames().size(), 2u);
    EXPECT_EQ(down->getFrames()[0].get(), cache.getSpriteFrameByName("tutorial_finger_2.png"));
    EXPECT_EQ(down->getFrames()[1].get(), cache.getSpriteFrameByName("tutorial_finger_1.png"));
    EXPECT_FALSE(down->getRestoreOriginalFrame());
    EXPECT_EQ(down->getLoops(), 1u);
    EXPECT_EQ(
        CommonFunction::createAnimation("tutorial_finger_%d.png", 1, 1, 0.7f)->getFrames().size(),
        1u);

    RefPtr<Sprite> finger = Sprite::createWithSpriteFrameName("tutorial_finger_1.png");
    scene->addChild(finger.get());
    finger->runAction(CommonFunction::createAnimate("tutorial_finger_%d.png", 1, 2, 0.5f));
    // Thirty steps are half a second, by which time finger 2 shows; sixty more prove that the
    // sprite does not fall back to finger 1.
    step(30);
    EXPECT_EQ(finger->getSpriteFrame(), cache.getSpriteFrameByName("tutorial_finger_2.png"));
    step(60);
    EXPECT_EQ(finger->getSpriteFrame(), cache.getSpriteFrameByName("tutorial_finger_2.png"));
}

TEST_F(CommonFunctionTest, RandomIntegersIncludeBothBounds) {
    std::set<int> seen;
    // With even draws, 200 rounds make missing one of the two values practically impossible.
    for (int i = 0; i < 200; ++i) {
        int v = CommonFunction::getRandInt(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        EXPECT_EQ(CommonFunction::getRandInt(5, 5), 5);
        int w = CommonFunction::getRandInt(-3, 3);
        EXPECT_GE(w, -3);
        EXPECT_LE(w, 3);
    }
    EXPECT_EQ(seen.size(), 2u);
    // The draw is the engine's source modulo the range.
    setRandomSource([] { return 7u; });
    // 25 to 30 holds six values and 7 % 6 is 1, so the result is 26.
    EXPECT_EQ(CommonFunction::getRandInt(25, 30), 25 + 7 % 6);
}

}  // namespace
