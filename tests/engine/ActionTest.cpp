/*
 * Actions are run on nodes in a live scene and checked after a counted number of frames. step()
 * advances the engine by sixtieths of a second, so a duration times 60 gives the frame on which an
 * action should end. The tests cover timing, end values, composition, pausing, and what becomes of
 * actions when their node leaves the scene, some of them by counting live nodes.
 */
#include <gtest/gtest.h>

#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ActionTest : public testsupport::EngineFixture {
  protected:
    RefPtr<Node> addNode() {
        RefPtr<Node> node = Node::create();
        scene->addChild(node.get());
        return node;
    }
    // Steps until `fired` turns true; answers the frame number it fired on (0 if never).
    int framesUntil(const bool& fired, int limit) {
        // Frames count from 1, which leaves 0 free to mean never. The flag is a reference because
        // a callback changes it during step().
        for (int frame = 1; frame <= limit; ++frame) {
            step();
            if (fired) return frame;
        }
        return 0;
    }
};

TEST_F(ActionTest, DelayThenCallbackFiresOnTheFrameItsTimeIsReached) {
    struct Case {
        float delay;
        int frame;
    };
    // A delay of 0.3 s is 0.3 * 60 = 18 frames, and a delay of 0 still needs the first frame to
    // run. Summed float steps can fall just short of the delay, which must not cost an extra
    // frame.
    for (Case c :
         {Case{0.3f, 18}, Case{0.5f, 30}, Case{1.0f, 60}, Case{1.0f / 60.f, 1}, Case{0.f, 1}}) {
        RefPtr<Node> node = addNode();
        bool fired = false;
        node->runAction(Sequence::create(
            {DelayTime::create(c.delay), CallFunc::create([&] { fired = true; })}));
        EXPECT_EQ(framesUntil(fired, 200), c.frame) << "delay " << c.delay;
        // The callback refers to this round's fired, so the node and its action go before the flag
        // does.
        node->removeFromParent();
    }
}

TEST_F(ActionTest, ActionRunDuringAFrameStartsInTheNextFrame) {
    RefPtr<Node> node = addNode();
    bool fired = false;
    int firedOn = 0;
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                          node->runAction(Sequence::create(
                                              {DelayTime::create(0.3f), CallFunc::create([&] {
                                                   fired = true;
                                                   firedOn = static_cast<int>(
                                                       Director::getInstance().getFrameCount());
                                               })}));
                                      })}));
    framesUntil(fired, 100);
    // The outer callback fires on frame 6 and the inner delay has its first step on frame 7, so it
    // ends on 24. Stepping it within frame 6 would give 23.
    EXPECT_EQ(firedOn, 6 + 18);
}

TEST_F(ActionTest, IntervalActionsLandExactlyOnTheirEndValues) {
    RefPtr<Node> node = addNode();
    node->setPosition(10, 20);
    node->runAction(MoveTo::create(0.5f, Vec2(110, -20)));
    node->runAction(ScaleTo::create(0.25f, 2.f, 3.f));
    node->runAction(RotateBy::create(0.5f, 90.f));
    node->runAction(FadeTo::create(0.5f, 40));
    node->runAction(TintTo::create(0.5f, 10, 20, 30));
    // A quarter of a second finishes the scaling and takes the move half way: 10 + 100 * 0.5 = 60.
    step(15);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.f);
    EXPECT_NEAR(node->getPositionX(), 60.f, 0.01f);
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(110, -20));
    EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(node->getOpacity(), 40);
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    // Finished actions must be taken off the node, not just stop changing it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceStartsTheNextActionInTheStepThePreviousEnds) {
    RefPtr<Node> node = addNode();
    node->runAction(
        Sequence::create({MoveBy::create(0.1f, Vec2(6, 0)), MoveBy::create(0.1f, Vec2(0, 6))}));
    step(6);
    EXPECT_EQ(node->getPosition(), Vec2(6, 0));
    // The first move used up exactly six frames, so the seventh belongs wholly to the second: 6 /
    // 6 = 1 point. A lost frame at the change would leave 0.
    step(1);
    EXPECT_NEAR(node->getPositionY(), 1.f, 1e-4f);
    step(5);
    EXPECT_NEAR(node->getPositionY(), 6.f, 1e-4f);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestAction) {
    RefPtr<Node> node = addNode();
    bool done = false;
    node->runAction(
        Sequence::create({Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), FadeOut::create(0.5f)}),
                          CallFunc::create([&] { done = true; })}));
    // The fade's 0.5 s decides the end, frame 30. The move is done by frame 12 and must hold its
    // place until then.
    EXPECT_EQ(framesUntil(done, 100), 30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, RepeatForeverCyclesWithoutDrift) {
    RefPtr<Node> node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    // One cycle is six frames, so 600 frames hold 100. Rounding lost at each restart would add up
    // and drop calls.
    step(600);  // ten seconds
    EXPECT_EQ(calls, 100);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    RefPtr<Node> node = addNode();
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 3));
    // Three rounds take 18 frames; the other 42 show that no fourth one starts.
    step(60);
    EXPECT_NEAR(node->getPositionX(), 3.f, 1e-4f);
}

TEST_F(ActionTest, EasesShapeTheProgressButKeepTheEnds) {
    RefPtr<Node> in = addNode(), out = addNode();
    in->runAction(EaseIn::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f));
    out->runAction(EaseOut::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f));
    // Half way, easing in gives 0.5 squared = 0.25 of the path and easing out the square root,
    // about 0.707.
    step(30);
    EXPECT_NEAR(in->getPositionX(), 25.f, 0.1f);
    EXPECT_NEAR(out->getPositionX(), 100.f * std::sqrt(0.5f), 0.1f);
    step(30);
    EXPECT_EQ(in->getPositionX(), 100.f);
    EXPECT_EQ(out->getPositionX(), 100.f);
}

TEST_F(ActionTest, JumpRisesAndLandsAtTheTarget) {
    RefPtr<Node> node = addNode();
    node->runAction(JumpBy::create(1.f, Vec2(0, 0), 50.f, 1));
    // A single jump is highest at half its time, then comes back to exactly 0.
    step(30);
    EXPECT_NEAR(node->getPositionY(), 50.f, 0.01f);
    step(30);
    EXPECT_EQ(node->getPositionY(), 0.f);
}

TEST_F(ActionTest, EnginePauseHoldsActionsAndNodePauseHoldsOnlyThatNode) {
    RefPtr<Node> parent = addNode();
    RefPtr<Node> child = Node::create();
    parent->addChild(child.get());
    parent->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    child->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    Director::getInstance().pause();
    step(10);
    EXPECT_EQ(parent->getPositionX(), 0.f);
    EXPECT_EQ(child->getPositionX(), 0.f);
    Director::getInstance().resume();
    // The child's own action goes on while its parent is paused, so pausing a node does not reach
    // down the tree.
    parent->pause();
    step(10);
    EXPECT_EQ(parent->getPositionX(), 0.f);
    EXPECT_NEAR(child->getPositionX(), 10.f, 1e-3f);
    parent->resume();
    step(10);
    // Only the last ten frames count for the parent, 60 * 10/60 = 10; paused time is not caught
    // up.
    EXPECT_NEAR(parent->getPositionX(), 10.f, 1e-3f);
}

TEST_F(ActionTest, ActionsOfANodeOffScreenWaitUntilItEnters) {
    RefPtr<Node> node = Node::create();
    node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    // These ten frames would be enough to finish the move, yet none of them may count before the
    // node is in the scene.
    step(10);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene->addChild(node.get());
    step(6);
    EXPECT_EQ(node->getPositionX(), 6.f);
}

TEST_F(ActionTest, CallbackThatRemovesItsOwnNodeIsSafe) {
    bool after = false;
    {
        RefPtr<Node> node = addNode();
        // A RefPtr captured here would have the node's action own the node, and the live count
        // could not fall as expected.
        Node* raw = node.get();
        node->runAction(Sequence::create({DelayTime::create(0.1f),
                                          CallFunc::create([raw] { raw->removeFromParent(); }),
                                          CallFunc::create([&] { after = true; })}));
    }
    // Counted after the block, when the test's own reference is gone but the scene still holds the
    // node.
    int before = Node::getLiveNodeCount();
    step(10);
    EXPECT_FALSE(after) << "removal with clean-up stops the rest of the sequence";
    EXPECT_EQ(Node::getLiveNodeCount(), before - 1)
        << "the node is gone once its call-back returned";
}

TEST_F(ActionTest, RemoveSelfEndsTheNode) {
    // Counted before the node exists, so an equal count at the end means it was freed. The delay
    // of 0.05 s is three frames.
    int before = Node::getLiveNodeCount();
    {
        RefPtr<Node> node = addNode();
        node->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}));
    }
    step(3);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, RemovalWithoutCleanupKeepsActions) {
    RefPtr<Node> node = addNode();
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // The test's reference keeps the node alive outside the scene, so its actions can still be
    // counted.
    node->removeFromParent(false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node.get());
    node->removeFromParent(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
