// The input layer follows the newest finger and reports only that finger's moves and end (a
// cancel counts as an end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/InputLayer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RecordingInput : public InputLayerDelegate {
  public:
    void touchBegan(const Vec2& p) override { record("began", p); }
    void touchMoved(const Vec2& p) override { record("moved", p); }
    void touchEnded(const Vec2& p) override { record("ended", p); }

    std::vector<std::string> reports;

  private:
    // Coordinates are cut to whole numbers so that a report compares as plain text. A cancel has
    // no word of its own here because the delegate has no call for it.
    void record(const char* what, const Vec2& p) {
        reports.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.y)));
    }
};

class InputLayerTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        input = InputLayer::create();
        ASSERT_TRUE(input);
        input->setDelegate(&recorder);
        scene->addChild(input.get(), 2, 2);
    }

    using Reports = std::vector<std::string>;
    RecordingInput recorder;
    RefPtr<InputLayer> input;
};

TEST_F(InputLayerTest, FollowsOneFingerFromBeginToEnd) {
    // The last argument is the touch id. A touch is only queued here; the step after it delivers
    // it, so reports appear after a step and not after touch itself.
    touch(TouchPhase::Began, 10, 20, 4);
    step();
    touch(TouchPhase::Moved, 15, 25, 4);
    step();
    touch(TouchPhase::Ended, 16, 26, 4);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"began 10,20", "moved 15,25", "ended 16,26"}));
}

TEST_F(InputLayerTest, TheSecondFingerTakesOverAndTheFirstIsNoLongerHeard) {
    touch(TouchPhase::Began, 10, 10, 1);
    step();
    // The newer finger takes over without an end being reported for the first. The delegate
    // therefore hears two begins but a single end, and must not expect them in pairs.
    touch(TouchPhase::Began, 200, 300, 2);
    step();
    EXPECT_EQ(input->getFollowedTouchId(), 2);
    // Both moves arrive in the same frame, so it is the touch id, not the timing, that picks out
    // finger 2.
    touch(TouchPhase::Moved, 12, 12, 1);
    touch(TouchPhase::Moved, 205, 305, 2);
    step();
    touch(TouchPhase::Ended, 12, 12, 1);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"began 10,10", "began 200,300", "moved 205,305"}))
        << "lifting the first finger reports nothing";
    touch(TouchPhase::Ended, 206, 306, 2);
    step();
    EXPECT_EQ(recorder.reports.back(), "ended 206,306");
    EXPECT_EQ(recorder.reports.size(), 4u);
}

TEST_F(InputLayerTest, OfFingersLandingTogetherTheLastIsFollowed) {
    // Both begins are reported in the order they were queued, and each replaces the followed id,
    // which leaves 8. The later moves add just one report, making three.
    touch(TouchPhase::Began, 1, 1, 7);
    touch(TouchPhase::Began, 2, 2, 8);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"began 1,1", "began 2,2"}));
    touch(TouchPhase::Moved, 3, 3, 7);
    touch(TouchPhase::Moved, 4, 4, 8);
    step();
    EXPECT_EQ(recorder.reports.back(), "moved 4,4");
    EXPECT_EQ(recorder.reports.size(), 3u);
}

TEST_F(InputLayerTest, ACancelOfTheFollowedFingerIsReportedAsItsEnd) {
    touch(TouchPhase::Began, 30, 40, 3);
    step();
    // The cancel has its own position, one point away from the begin, to show that the end is
    // reported where the cancel happened and not at the last known place.
    touch(TouchPhase::Cancelled, 31, 41, 3);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"began 30,40", "ended 31,41"}));
}

TEST_F(InputLayerTest, ACancelOfAFingerNoLongerFollowedReportsNothing) {
    touch(TouchPhase::Began, 10, 10, 1);
    step();
    touch(TouchPhase::Began, 20, 20, 2);
    step();
    touch(TouchPhase::Cancelled, 11, 11, 1);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"began 10,10", "began 20,20"}));
}

TEST_F(InputLayerTest, NothingIsReportedWithoutADelegateButTheFingerIsStillFollowed) {
    input->setDelegate(nullptr);
    // The id is stored even though there is nobody to tell. A delegate set in the middle of a
    // touch then hears its moves without having had a begin.
    touch(TouchPhase::Began, 5, 5, 9);
    step();
    EXPECT_EQ(input->getFollowedTouchId(), 9);
    input->setDelegate(&recorder);
    touch(TouchPhase::Moved, 6, 6, 9);
    step();
    EXPECT_EQ(recorder.reports, (Reports{"moved 6,6"}));
}

TEST_F(InputLayerTest, StopsListeningWhenItLeavesTheScreen) {
    // Compared with a count taken beforehand, so other listeners do not matter. The fixture still
    // holds the layer, so leaving the scene is what removes the listener, not the layer's
    // destruction.
    const size_t listeners = Director::getInstance().getEventDispatcher().getListenerCount();
    input->removeFromParent();
    EXPECT_EQ(Director::getInstance().getEventDispatcher().getListenerCount(), listeners - 1);
    touch(TouchPhase::Began, 5, 5, 1);
    step();
    EXPECT_TRUE(recorder.reports.empty());
}

}  // namespace
