// The climb lasts as long as the followed finger stays on the screen: whether it is lifted or the
// system cancels it (a gesture, a call), the head falls from the next frame.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "game/StageLayer.h"

namespace runtest {
namespace {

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
        const float before = stage()->getSpeedY();
        step();
        return stage()->getSpeedY() - before;
    }
};

TEST_P(HeldFingerTest, TheFollowedFingerLeavingEndsTheClimbFromTheNextFrame) {
    touch(engine::TouchPhase::Began, centre(), 4);
    step();
    ASSERT_TRUE(stage()->getIsTouching());
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), kClimbAcceleration);
    touch(GetParam(), centre(), 4);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -kClimbAcceleration);
    EXPECT_FALSE(stage()->getIsTouching());
}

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

TEST_P(HeldFingerTest, TheSecondFingerLeavingEndsTheClimbWhileTheFirstStaysDown) {
    touch(engine::TouchPhase::Began, centre(), 1);
    step();
    touch(engine::TouchPhase::Began, centre(), 2);
    step();
    touch(GetParam(), centre(), 2);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -kClimbAcceleration)
        << "the first finger was taken over and is no longer followed";
}

INSTANTIATE_TEST_SUITE_P(LiftedOrCancelled, HeldFingerTest,
                         ::testing::Values(engine::TouchPhase::Ended,
                                           engine::TouchPhase::Cancelled),
                         [](const ::testing::TestParamInfo<engine::TouchPhase>& info) {
                             return info.param == engine::TouchPhase::Ended ? "Lifted"
                                                                            : "Cancelled";
                         });

}  // namespace
}  // namespace runtest
