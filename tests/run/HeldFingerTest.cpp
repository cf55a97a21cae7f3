// The climb lasts as long as the followed finger stays on the screen: whether it is lifted or the
// system cancels it (a gesture, a call), the head falls from the next frame. A finger that leaves
// while the run is paused (lifted behind the pause layer, cancelled by the background) counts as
// gone once the run is resumed.
#include <gtest/gtest.h>

#include <ostream>

#include "GameApp.h"
#include "RunFixture.h"
#include "engine/Menu.h"
#include "game/StageLayer.h"
#include "screens/PauseLayer.h"

namespace runtest {
namespace {

// What one frame adds to the head's vertical speed while a finger is followed; without one the
// same amount is taken away. A speed of 0.3 becomes 0.4 in a held frame and 0.2 in a falling one.
// Each test here presses a finger, lets it leave or pauses the run, and then reads the sign of
// this change over a single frame, so the checks don't depend on how fast the head already was.
constexpr float kClimbAcceleration = 0.1f;

class HeldFingerTest : public RunFixture, public ::testing::WithParamInterface<engine::TouchPhase> {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NE(startStage(1), nullptr);
        startRun();
    }
    // One frame: answers how much the head's vertical speed changed in it.
    float speedChangeOverAFrame() {
        // The speed must be read on both sides of exactly one step: two frames of climbing would
        // give 0.2 and fail the comparison.
        const float before = stage()->getSpeedY();
        step();
        return stage()->getSpeedY() - before;
    }
};

// No step comes between the touch that ends the hold and the measurement, so a fall that began one
// frame late would still show +0.1 and fail.
TEST_P(HeldFingerTest, TheFollowedFingerLeavingEndsTheClimbFromTheNextFrame) {
    touch(engine::TouchPhase::Began, centre(), 4);
    step();
    ASSERT_TRUE(stage()->getIsTouching());
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), kClimbAcceleration);
    touch(GetParam(), centre(), 4);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -kClimbAcceleration);
    EXPECT_FALSE(stage()->getIsTouching());
}

// The latest finger to go down is the followed one, so finger 2 takes over from finger 1. Finger 1
// leaving must change nothing, and finger 2 leaving must then end the climb, which shows that its
// number was the one remembered.
TEST_P(HeldFingerTest, AnotherFingerLeavingKeepsTheClimbOfTheFollowedOne) {
    touch(engine::TouchPhase::Began, centre(), 1);
    step();
    touch(engine::TouchPhase::Began, centre(), 2);
    step();
    touch(GetParam(), centre(), 1);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), kClimbAcceleration) << "finger 2 is still down";
    EXPECT_TRUE(stage()->getIsTouching());
    touch(GetParam(), centre(), 2);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -kClimbAcceleration);
}

// The climb does not fall back to finger 1 although it is still down: once taken over, a finger
// has to be pressed again to count.
TEST_P(HeldFingerTest, TheSecondFingerLeavingEndsTheClimbWhileTheFirstStaysDown) {
    touch(engine::TouchPhase::Began, centre(), 1);
    step();
    touch(engine::TouchPhase::Began, centre(), 2);
    step();
    touch(GetParam(), centre(), 2);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -kClimbAcceleration)
        << "the first finger was taken over and is no longer followed";
}

// Runs each test above twice, once per way for a finger to leave, so lifting and cancelling are
// held to the same result.
INSTANTIATE_TEST_SUITE_P(LiftedOrCancelled, HeldFingerTest,
                         ::testing::Values(engine::TouchPhase::Ended,
                                           engine::TouchPhase::Cancelled),
                         [](const ::testing::TestParamInfo<engine::TouchPhase>& info) {
                             return info.param == engine::TouchPhase::Ended ? "Lifted"
                                                                            : "Cancelled";
                         });

enum class Away { Background, PauseButton };

// One way into a pause and what the finger does meanwhile. The background cases leave
// liftWhilePaused false because there the cancelling is expected from the app's own callback and
// not from a touch sent by the test.
struct PauseCase {
    const char* name;
    Away away;
    bool liftWhilePaused;
    // When set, expectedChange is compared over the frame after the new press; the resume frame
    // itself must still fall by 0.1.
    bool pressAfterResume;
    float expectedChange;  // of the head's vertical speed over the frame the resume runs in
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

const PauseCase kPauseCases[] = {
    {"CancelledByTheBackground", Away::Background, false, false, -kClimbAcceleration},
    {"CancelledByTheBackgroundThenPressedAgain", Away::Background, false, true, kClimbAcceleration},
    {"LiftedBehindThePauseLayer", Away::PauseButton, true, false, -kClimbAcceleration},
    {"LiftedBehindThePauseLayerThenPressedAgain", Away::PauseButton, true, true,
     kClimbAcceleration},
    {"HeldThroughThePause", Away::PauseButton, false, false, kClimbAcceleration},
};

class HeldAcrossAPauseTest : public RunFixture, public ::testing::WithParamInterface<PauseCase> {
  protected:
    static constexpr int kFinger = 4;
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NE(startStage(1), nullptr);
        startRun();
    }
    // Relies on the pause button being the first child of a menu that is not empty.
    const engine::Node* hudPauseButton() const {
        return game()->getPauseMenu()->getChildren().front().get();
    }
    // Looked up afresh on each call, since the pause layer exists only during a pause. Answers
    // nullptr when the layer or its menu is missing.
    const engine::Node* resumeButton() const {
        auto* pause = game()->getChildByTag<PauseLayer>(GameScene::kTagPauseLayer);
        auto* menu = pause ? pause->getChildByTag<engine::Menu>(PauseLayer::kTagMenu) : nullptr;
        return menu ? menu->getChildren().front().get() : nullptr;
    }
    float speedChangeAfterAFrame() {
        const float before = stage()->getSpeedY();
        step();
        return stage()->getSpeedY() - before;
    }
    // Only its background and foreground callbacks are called here; the stage is started by the
    // fixture and not by a launch of this app.
    GameApp app;
};

TEST_P(HeldAcrossAPauseTest, AFingerGoneWhilePausedEndsTheClimbOnResume) {
    const PauseCase& c = GetParam();
    touch(engine::TouchPhase::Began, centre(), kFinger);
    step();
    ASSERT_TRUE(stage()->getIsTouching());
    if (c.away == Away::Background) {
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    } else {
        tapNode(hudPauseButton());
    }
    // Returning to the foreground must not resume the run by itself, so both ways of pausing meet
    // here and are left through the same resume button.
    ASSERT_TRUE(game()->getIsPause());
    if (c.liftWhilePaused) {
        touch(engine::TouchPhase::Ended, centre(), kFinger);
        step();
    }
    // Read before the tap because the run already moves while the tap is carried out. The checks
    // expect a change of one 0.1, so just one running frame may lie between this reading and them.
    const float before = stage()->getSpeedY();
    tapNode(resumeButton());
    ASSERT_FALSE(game()->getIsPause());
    if (c.pressAfterResume) {
        EXPECT_FLOAT_EQ(stage()->getSpeedY() - before, -kClimbAcceleration) << "falls at first";
        // A different finger number from the one that left, so the climb can only come from this
        // new press and not from a leftover of the old one.
        touch(engine::TouchPhase::Began, centre(), kFinger + 1);
        EXPECT_FLOAT_EQ(speedChangeAfterAFrame(), c.expectedChange);
    } else {
        EXPECT_FLOAT_EQ(stage()->getSpeedY() - before, c.expectedChange);
        EXPECT_FLOAT_EQ(speedChangeAfterAFrame(), c.expectedChange) << "and goes on so";
    }
    // A positive expected change means a climb, so the touching flag has to agree with the
    // direction of the speed.
    EXPECT_EQ(stage()->getIsTouching(), c.expectedChange > 0.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldAcrossAPauseTest, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace runtest
