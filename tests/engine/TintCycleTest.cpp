// The tint cycle colours its node exactly as the repeat-forever sequence of tints it stands for,
// frame for frame, whatever the time steps, the step duration or the colour set from outside.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CompositeActions.h"
#include "engine/IntervalActions.h"
#include "engine/Node.h"
#include "engine/TintCycle.h"
#include "support/EngineFixture.h"

namespace {

using engine::Color3B;
using engine::Node;
using engine::RefPtr;

// Five colours, so at 0.1 s each a full round takes 0.5 s.
const std::vector<Color3B> kColors = {Color3B(255, 0, 0), Color3B(255, 128, 0),
                                      Color3B(255, 255, 0), Color3B(0, 153, 76),
                                      Color3B(0, 0, 255)};

// Builds the reference the cycle is measured against: one TintTo for each colour, in order,
// repeated without end. It makes new actions on each call, so no two nodes share one.
RefPtr<engine::Action> composite(float step, const std::vector<Color3B>& colors) {
    std::vector<RefPtr<engine::Action>> tints;
    for (const Color3B& color : colors) tints.push_back(engine::TintTo::create(step, color));
    return engine::RepeatForever::create(engine::Sequence::create(tints));
}

// One way of feeding time to both actions. When `steps` is shorter than `calls` it is gone through
// again from the start, by the call number modulo its size.
struct Case {
    std::string name;
    float step;
    std::vector<float> steps;  // the time fed in each call, repeated
    int calls;
    int recolourAt;  // the call before which both nodes are recoloured from outside; -1 never
};

class TintCycleTest : public testsupport::EngineFixture {};

TEST_F(TintCycleTest, ColoursEachStepAsTheSequenceOfTintsWould) {
    // The long steps must cross several colours in one call: 0.25 s at 0.1 s each passes two
    // colours and half of a third, and 1.3 s passes thirteen, which is two rounds and three more.
    // The exact case uses 0.125 and 0.0625, which binary floats hold without error, so the sums
    // land precisely on the boundaries.
    const Case cases[] = {
        {"frames of 1/60 s", 0.1f, {1.f / 60.f}, 2000, -1},
        {"frames of 1/60 s, recoloured midway", 0.1f, {1.f / 60.f}, 400, 137},
        {"uneven frames", 0.1f, {0.013f, 0.031f, 0.0045f, 0.05f}, 1500, 701},
        {"a step longer than a colour", 0.1f, {0.25f}, 300, -1},
        {"a step longer than a round", 0.1f, {1.3f}, 100, 40},
        {"steps that end exactly on a colour", 0.125f, {0.125f, 0.0625f}, 400, -1},
        {"no time at all", 0.1f, {0.f}, 10, -1},
        {"colours without duration", 0.f, {1.f / 60.f}, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> expected = Node::create(), actual = Node::create();
        // Both nodes start from the same colour, as the first tint runs from whatever the node
        // shows.
        for (Node* node : {expected.get(), actual.get()}) node->setColor(Color3B(10, 200, 30));
        RefPtr<engine::Action> reference = composite(c.step, kColors);
        RefPtr<engine::Action> cycle = engine::TintCycle::create(c.step, kColors);
        reference->startWithTarget(expected.get());
        cycle->startWithTarget(actual.get());
        for (int call = 0; call < c.calls; ++call) {
            if (call == c.recolourAt)
                for (Node* node : {expected.get(), actual.get()}) node->setColor(Color3B(7, 8, 9));
            const float dt = c.steps[static_cast<size_t>(call) % c.steps.size()];
            // What advance returns must match too, not only the colour, since a caller sees both.
            EXPECT_EQ(cycle->advance(dt), reference->advance(dt));
            // Stops at the first difference, because the calls after it would only repeat the same
            // fault.
            ASSERT_EQ(actual->getColor(), expected->getColor()) << "call " << call;
            EXPECT_FALSE(cycle->isDone());
        }
    }
}

TEST_F(TintCycleTest, RoundsHalfwayChannelsAsTheTintDoes) {
    // Quarters and halves of the way between any two channel values, halves rounding away from
    // zero.
    const uint8_t ends[] = {0, 1, 2, 3, 127, 128, 129, 254, 255};
    for (int start = 0; start <= 255; ++start) {
        for (uint8_t end : ends) {
            const Color3B from(static_cast<uint8_t>(start), 0, 255);
            const std::vector<Color3B> colors = {Color3B(end, 255, 0), Color3B(0, 0, 0)};
            RefPtr<Node> expected = Node::create(), actual = Node::create();
            expected->setColor(from);
            actual->setColor(from);
            RefPtr<engine::Action> reference = composite(1.f, colors);
            RefPtr<engine::Action> cycle = engine::TintCycle::create(1.f, colors);
            reference->startWithTarget(expected.get());
            cycle->startWithTarget(actual.get());
            // Three quarters only, so the check stays inside the first colour, where the rounding
            // matters.
            for (int quarter = 0; quarter < 3; ++quarter) {
                reference->advance(0.25f);
                cycle->advance(0.25f);
                ASSERT_EQ(actual->getColor(), expected->getColor())
                    << start << " to " << int(end) << ", quarter " << quarter + 1;
            }
        }
    }
}

TEST_F(TintCycleTest, RunOnNodesItMatchesTheSequenceThroughPausesAndRestarts) {
    RefPtr<Node> expected = Node::create(), actual = Node::create();
    for (Node* node : {expected.get(), actual.get()}) {
        node->setColor(Color3B::white());
        scene->addChild(node);
    }
    // The same cycle object is run twice, while the sequence is built anew each time, so starting
    // a cycle must clear all that its earlier run left behind.
    RefPtr<engine::Action> cycle = engine::TintCycle::create(0.1f, kColors);
    expected->runAction(composite(0.1f, kColors));
    actual->runAction(cycle);
    for (int frame = 0; frame < 600; ++frame) {
        if (frame == 100)
            for (Node* node : {expected.get(), actual.get()}) node->pause();
        if (frame == 130)
            for (Node* node : {expected.get(), actual.get()}) node->resume();
        if (frame == 300) {
            // Stopped and run again, it starts over from the node's colour, as a new one does.
            for (Node* node : {expected.get(), actual.get()}) node->stopAllActions();
            expected->runAction(composite(0.1f, kColors));
            actual->runAction(cycle);
        }
        // Time comes from the scene here, not from direct calls, so the pause from frame 100 to
        // 130 has to hold both actions still.
        step();
        ASSERT_EQ(actual->getColor(), expected->getColor()) << "frame " << frame;
    }
}

// Starts one node a frame, so the cycles on the one palette are all at different points when they
// share its clock.
TEST_F(TintCycleTest, CyclesOfOnePaletteReadTheSharedClockAndKeepTheirOwnColours) {
    // As the game runs them: one palette, a node started every frame (a rope segment) from the
    // palette's last colour or another, each recoloured from outside once, at every phase of the
    // cycle, some paused for a while, some stopped and run again, each beside its own sequence.
    const auto palette = std::make_shared<const std::vector<Color3B>>(kColors);
    constexpr int kNodes = 90;
    constexpr int kFrames = 400;
    struct Pair {
        RefPtr<Node> expected, actual;
        RefPtr<engine::TintCycle> cycle;
        int startFrame;
    };
    std::vector<Pair> pairs;
    for (int n = 0; n < kNodes; ++n) {
        Pair p{Node::create(), Node::create(), engine::TintCycle::create(0.1f, palette), n};
        // Every third node begins at a colour outside the palette; the rest begin at its last
        // colour, from which a round that has just ended would go on.
        const Color3B first = n % 3 == 0 ? Color3B(10, 200, 30) : kColors.back();
        for (Node* node : {p.expected.get(), p.actual.get()}) {
            node->setColor(first);
            scene->addChild(node);
        }
        pairs.push_back(p);
    }
    int onClock = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int n = 0; n < kNodes; ++n) {
            Pair& p = pairs[static_cast<size_t>(n)];
            Node* both[] = {p.expected.get(), p.actual.get()};
            if (frame == p.startFrame) {
                p.expected->runAction(composite(0.1f, kColors));
                p.actual->runAction(p.cycle);
            }
            // Node n starts at frame n and is recoloured at frame 100 + 2n, so the delay grows by
            // a frame from node to node and falls at different points of the colours.
            if (frame == p.startFrame + 100 + n)
                for (Node* node : both) node->setColor(Color3B(7, 8, 9));
            if (n % 5 == 2 && frame == p.startFrame + 60)
                for (Node* node : both) node->pause();
            // The length of the pause varies with the node: node 7 waits 7 frames, while node 22
            // is paused and resumed before the same step.
            if (n % 5 == 2 && frame == p.startFrame + 60 + n % 11)
                for (Node* node : both) node->resume();
            if (n % 7 == 3 && frame == p.startFrame + 200) {
                for (Node* node : both) node->stopAllActions();
                p.expected->runAction(composite(0.1f, kColors));
                p.actual->runAction(p.cycle);
            }
        }
        step();
        for (int n = 0; n < kNodes; ++n) {
            const Pair& p = pairs[static_cast<size_t>(n)];
            ASSERT_EQ(p.actual->getColor(), p.expected->getColor())
                << "node " << n << ", frame " << frame;
            // Counted on the last frame only. The latest disturbance is the restart of node 87 at
            // frame 287, so by frame 399 each cycle has had 112 frames to finish a colour and
            // return to the clock.
            if (frame == kFrames - 1 && p.cycle->readsTheClock()) ++onClock;
        }
    }
    EXPECT_EQ(onClock, kNodes) << "after its first colour every cycle reads the clock";

    // Fed another time step, a cycle leaves the clock and still colours as its sequence.
    RefPtr<engine::Action> reference = composite(0.1f, kColors);
    reference->startWithTarget(pairs[0].expected.get());
    // From here the scene is not stepped, so these direct calls alone move the cycle, started
    // afresh from the node's present colour.
    pairs[0].cycle->startWithTarget(pairs[0].actual.get());
    for (int call = 0; call < 200; ++call) {
        const float dt = call < 50 ? 1.f / 60.f : 0.021f;
        reference->advance(dt);
        pairs[0].cycle->advance(dt);
        ASSERT_EQ(pairs[0].actual->getColor(), pairs[0].expected->getColor()) << "call " << call;
        // Six calls of 1/60 s fill the first colour of 0.1 s, so the cycle reads the clock from
        // call 5 on. At call 50 the time step changes to 0.021 s, and it stays off the clock for
        // the remaining calls.
        EXPECT_EQ(pairs[0].cycle->readsTheClock(), call >= 5 && call < 50) << "call " << call;
    }
}

TEST_F(TintCycleTest, StoppedItLeavesTheColourAndAnEmptyListChangesNothing) {
    RefPtr<Node> node = Node::create();
    node->setColor(Color3B(1, 2, 3));
    RefPtr<engine::Action> none = engine::TintCycle::create(0.1f, std::vector<Color3B>{});
    none->startWithTarget(node.get());
    EXPECT_LT(none->advance(0.5f), 0.f);
    EXPECT_EQ(node->getColor(), Color3B(1, 2, 3));

    RefPtr<engine::Action> cycle = engine::TintCycle::create(0.1f, kColors);
    cycle->startWithTarget(node.get());
    cycle->advance(0.05f);
    // Half of the first colour's 0.1 s has passed, so red is midway from 1 to 255, at about 128.
    const Color3B halfway = node->getColor();
    EXPECT_NE(halfway, Color3B(1, 2, 3));
    cycle->stop();
    // Once stopped, the cycle ignores further time, and the node keeps the colour it had reached
    // rather than going back to the one it started from.
    cycle->advance(0.05f);
    EXPECT_EQ(node->getColor(), halfway);
}

}  // namespace
