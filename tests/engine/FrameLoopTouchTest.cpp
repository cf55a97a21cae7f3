/*
 * Queues touches through the engine fixture, lets step() deliver them, and compares a journal of
 * handler calls with the exact sequence expected. Cancellations are different: they must be in the
 * journal as soon as stopAnimation() or cancelAllTouches() returns, with no further step. After a
 * stop or a fade the active touch count has to be zero and the same finger id has to be usable
 * again. The last test builds its own listener, since it stops the loop from within the began
 * handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TouchListener.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FrameLoopTouchTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto listener = TouchListenerOneByOne::create();
        listener->onTouchBegan = [this](Touch* t) {
            journal.push_back("began" + std::to_string(t->getId()));
            // Returning true claims the touch, and the ended and cancelled entries below depend on
            // that claim.
            return true;
        };
        listener->onTouchEnded = [this](Touch* t) {
            journal.push_back("ended" + std::to_string(t->getId()));
        };
        listener->onTouchCancelled = [this](Touch* t) {
            journal.push_back("cancelled" + std::to_string(t->getId()));
        };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                       scene.get());
    }
    // Each entry joins the event and the finger id, as in "began3", so one comparison checks which
    // handlers ran, for which finger and in what order.
    std::vector<std::string> journal;
};

TEST_F(FrameLoopTouchTest, StoppingTheFrameLoopCancelsTheFingersThatAreDown) {
    touch(TouchPhase::Began, 10, 10, 0);
    touch(TouchPhase::Began, 20, 20, 3);
    step();
    // A lift queued but not yet delivered is dropped with the rest of the queue.
    touch(TouchPhase::Ended, 10, 10, 0);
    // No step follows before the journal is compared, so both cancellations have to be delivered
    // inside this call.
    Director::getInstance().stopAnimation();
    EXPECT_EQ(journal, (std::vector<std::string>{"began0", "began3", "cancelled0", "cancelled3"}));
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);

    // Back in the foreground the same finger can go down again.
    Director::getInstance().startAnimation();
    journal.clear();
    tap(10, 10, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"began0", "ended0"}));
}

TEST_F(FrameLoopTouchTest, AFadeCancelsTheFingersDownAndTheirIdsGoDownAgainAfterIt) {
    touch(TouchPhase::Began, 10, 10, 0);
    step();
    Director::getInstance().replaceScene(Scene::create().get(), 0.2f);
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"began0", "cancelled0"}));
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);
    // The finger lifts during the fade, where no touch is delivered.
    touch(TouchPhase::Ended, 10, 10, 0);
    // The frames stepped here have to outlast the 0.2 fade; the assertion after them stops the
    // test if they did not, as the tap below would then prove nothing.
    step(15);
    ASSERT_FALSE(Director::getInstance().isInTransition());

    // On the new scene the same finger is a new touch.
    journal.clear();
    auto listener = TouchListenerOneByOne::create();
    listener->onTouchBegan = [this](Touch* t) {
        journal.push_back("new scene began" + std::to_string(t->getId()));
        return true;
    };
    // The fixture's listener hangs on the replaced scene, so a plain "began0" in the journal would
    // mean it still hears touches. This one sets no ended handler, which is why a whole tap leaves
    // a single entry.
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
        listener, Director::getInstance().getRunningScene());
    tap(10, 10, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"new scene began0"}));
}

TEST_F(FrameLoopTouchTest, CancelAllTouchesDeliversAtOnceAndOnlyOnce) {
    touch(TouchPhase::Began, 10, 10, 1);
    step();
    Director::getInstance().cancelAllTouches();
    Director::getInstance().cancelAllTouches();
    EXPECT_EQ(journal, (std::vector<std::string>{"began1", "cancelled1"}));
    step();
    // A cancellation left in the queue by either call would show up here as a third entry.
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace

namespace {

using FrameLoopTouchBeganTest = testsupport::EngineFixture;

TEST_F(FrameLoopTouchBeganTest, ATouchEndedInsideItsOwnBeganHandlerIsNeverClaimed) {
    std::vector<std::string> journal;
    bool stopOnBegan = true;
    // Kept beyond the handler so that the claim can be asked about after the touch has ended.
    Touch* first = nullptr;
    auto listener = TouchListenerOneByOne::create();
    listener->onTouchBegan = [&](Touch* t) {
        if (!first) first = t;
        journal.push_back("began" + std::to_string(t->getId()));
        if (stopOnBegan) Director::getInstance().stopAnimation();  // as leaving the app would
        // The handler still claims the touch although the loop has already stopped, and the claim
        // must not be recorded after the fact.
        return true;
    };
    listener->onTouchEnded = [&](Touch* t) {
        journal.push_back("ended" + std::to_string(t->getId()));
    };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                   scene.get());

    touch(TouchPhase::Began, 10, 10, 4);
    step();
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);
    EXPECT_FALSE(listener->hasClaimed(first));
    Director::getInstance().startAnimation();
    stopOnBegan = false;
    // The touch object may be taken up again by the next finger: the old claim must not match it.
    touch(TouchPhase::Began, 10, 10, 5);
    step();
    touch(TouchPhase::Ended, 10, 10, 5);
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"began4", "began5", "ended5"}));
}

}  // namespace
