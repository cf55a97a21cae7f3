/*
 * Counts how often scheduled functions run over a known number of fixed frames. CountingNode
 * stands for the update each node can have per frame, lambdas for interval and one-time callbacks.
 * Several tests change the schedule or the tree from inside a running callback, where the
 * scheduler must neither skip nor reuse something already gone.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CountingNode : public Node {
  public:
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        // Done last, after the fields are written, as this may give up the scene's ownership of
        // the node.
        if (removeSelfOnUpdate) removeFromParent();
    }
    int updates = 0;
    float lastDt = 0.f;
    bool removeSelfOnUpdate = false;
};

using SchedulerTest = testsupport::EngineFixture;

TEST_F(SchedulerTest, UpdateRunsOncePerFrameWithTheFixedFrameTime) {
    RefPtr<CountingNode> node(new CountingNode());
    scene->addChild(node.get());
    node->scheduleUpdate();
    step(5);
    EXPECT_EQ(node->updates, 5);
    EXPECT_FLOAT_EQ(node->lastDt, 1.f / 60.f);
    node->unscheduleUpdate();
    step(5);
    EXPECT_EQ(node->updates, 5);
}

TEST_F(SchedulerTest, UpdatesHoldWhileTheEngineOrTheNodeIsPausedOrOffScreen) {
    RefPtr<CountingNode> node(new CountingNode());
    // Scheduling off screen is allowed; the updates simply wait until the node is running.
    node->scheduleUpdate();
    step(3);
    EXPECT_EQ(node->updates, 0) << "not on screen";
    scene->addChild(node.get());
    Director::getInstance().pause();
    step(3);
    EXPECT_EQ(node->updates, 0);
    Director::getInstance().resume();
    node->pause();
    step(3);
    EXPECT_EQ(node->updates, 0);
    node->resume();
    step(3);
    // Only the last three frames count: those spent paused are not made up for.
    EXPECT_EQ(node->updates, 3);
}

TEST_F(SchedulerTest, IntervalCallbacksFireAtTheirInterval) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int everyFrame = 0, everyHalfSecond = 0, once = 0;
    node->schedule([&](float) { ++everyFrame; }, 1.f / 60.f, "frame");
    node->schedule([&](float) { ++everyHalfSecond; }, 0.5f, "half");
    node->scheduleOnce([&](float) { ++once; }, 0.2f, "once");
    // 120 frames are two seconds: four half-second intervals, one call per frame for the interval
    // of exactly one frame, and a single one-time call.
    step(120);
    EXPECT_EQ(everyFrame, 120);
    EXPECT_EQ(everyHalfSecond, 4);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, UnschedulingInsideTheCallbackIsSafe) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            node->unschedule("self");
        },
        0.f, "self");
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, NodeRemovingItselfInItsUpdateStaysValidUntilItReturns) {
    // The inner block ends the test's own ownership, leaving the scene as the owner. The node's
    // first update then takes that away too, and the count must return to its start.
    int before = Node::getLiveNodeCount();
    {
        RefPtr<CountingNode> node(new CountingNode());
        node->removeSelfOnUpdate = true;
        scene->addChild(node.get());
        node->scheduleUpdate();
    }
    step(2);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
}

TEST_F(SchedulerTest, CallbackScheduledDuringAFrameFirstRunsInTheNextFrame) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    uint64_t firstRun = 0;
    node->scheduleOnce(
        [&](float) {
            node->schedule(
                [&](float) {
                    // "late" runs every frame, so only its first run is kept. "early" runs in
                    // frame 1 and "late" must wait for frame 2.
                    if (!firstRun) firstRun = Director::getInstance().getFrameCount();
                },
                0.f, "late");
        },
        0.f, "early");
    step(3);
    EXPECT_EQ(firstRun, 2u);
}

}  // namespace
