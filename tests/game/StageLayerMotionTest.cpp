// The head, the rope and the screen edges of the stage layer, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "GameConstants.h"
#include "GameTestSupport.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "game/RunPauseDelegate.h"
#include "support/SteeringBot.h"

using namespace engine;
using gametest::OpenStageLayer;

namespace {

// Steps a stage layer frame by frame and checks the head, its rope, the scrolling and the end of
// the run. A frame changes the vertical speed by 0.1, up with a finger down and otherwise down,
// then moves the head by that speed and 2 points to the right, and lays a rope segment there.
// Nothing moves until gameStart, and an end, a clear or a pause holds the head still. Long flights
// use a steering bot to keep the head near mid-height, as leaving the screen would stop the
// updates. Two parameterised suites cover the screen edges and the skin colours.
class StageLayerMotionTest : public gametest::StageFixture {};

TEST_F(StageLayerMotionTest, BuildsTheHeadAndAStartingRowAcrossTheHead) {
    OpenStageLayer* stage = build();
    ASSERT_TRUE(stage);
    Sprite* head = stage->getPlayer();
    EXPECT_EQ(head->getPosition(), Vec2(80, 240));
    EXPECT_EQ(head->getTag(), StageLayer::kHeadTag);
    EXPECT_EQ(head->getLocalZOrder(), 51);
    // (int)(80 / 10) + 9 segments, neighbours overlapping by half a point.
    const RingQueue<Sprite*>& ropes = stage->getRopes();
    ASSERT_EQ(ropes.size(), 17u);
    for (size_t i = 0; i < ropes.size(); ++i) {
        // Ten-point segments less the half-point overlap give 9.5, so the 17th stands at 152, well
        // ahead of the head at 80.
        EXPECT_FLOAT_EQ(ropes[i]->getPositionX(), 9.5f * static_cast<float>(i));
        EXPECT_EQ(ropes[i]->getPositionY(), 240.f);
        // One above the head; segments laid during play go in at 51 instead.
        EXPECT_EQ(ropes[i]->getLocalZOrder(), 52);
    }
    EXPECT_EQ(head->getColor(), Color3B::black());
}

TEST_F(StageLayerMotionTest, FallsWithoutAFingerAndClimbsWithOne) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    step(3);
    // Speeds -0.1, -0.2, -0.3: the head is 0.6 below where it began, 6 points to the right.
    EXPECT_NEAR(stage->getSpeedY(), -0.3f, 1e-5f);
    // The speed changes before the head moves, hence 0.1 + 0.2 + 0.3 = 0.6. Moving first would
    // give a drop of 0.3.
    EXPECT_NEAR(stage->getPlayer()->getPositionY(), 240.f - 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(stage->getPlayer()->getPositionX(), 86.f);

    stage->touchBegan(Vec2(10, 10));
    step(10);
    // Ten frames of climbing from -0.3 add 1.0.
    EXPECT_NEAR(stage->getSpeedY(), 0.7f, 1e-4f);
    // Moving the finger must not count as lifting it: the climb below goes on from 0.7.
    stage->touchMoved(Vec2(20, 20));
    for (int frame = 0; frame < 100; ++frame) {
        // Without this the speeds 0.8 to 10.7 would add up to about 575 points, carry the head
        // over the top and end the run.
        stage->getPlayer()->setPositionY(240.f);  // kept on the screen
        step(1);
    }
    // No limit while the finger stays down.
    EXPECT_NEAR(stage->getSpeedY(), 10.7f, 1e-3f);
    stage->touchEnded(Vec2(20, 20));
    step(1);
    // Lifting the finger does not reset the speed; it begins to lose 0.1 a frame, so the head goes
    // on rising for a while.
    EXPECT_NEAR(stage->getSpeedY(), 10.6f, 1e-3f);
}

TEST_F(StageLayerMotionTest, AFingerDownBeforeTheStartClimbsFromTheFirstFrame) {
    OpenStageLayer* stage = build();
    // The touch arrives before the run starts and has to be remembered, since no second touch
    // follows gameStart.
    stage->touchBegan(Vec2());
    step(5);
    EXPECT_EQ(stage->getPlayer()->getPositionY(), 240.f) << "nothing moves before the start";
    stage->gameStart();
    step(1);
    EXPECT_NEAR(stage->getSpeedY(), 0.1f, 1e-6f);
    EXPECT_GT(stage->getPlayer()->getPositionY(), 240.f);
}

TEST_F(StageLayerMotionTest, LaysOneSegmentAtTheHeadEveryFrame) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    stage->touchBegan(Vec2());
    Vec2 previous = stage->getPlayer()->getPosition();
    for (int frame = 0; frame < 20; ++frame) {
        // Growth by one holds because nothing is dropped yet: after 20 frames the head is at 120,
        // and the oldest segment, at 0, is still within the 141 points kept behind it.
        const size_t before = stage->getRopes().size();
        // The speed the coming frame will use, read before the step because the segment's angle
        // depends on the updated value.
        const float speed = stage->getSpeedY() + 0.1f;
        step(1);
        const Sprite* newest = stage->getRopes()[stage->getRopes().size() - 1];
        ASSERT_EQ(stage->getRopes().size(), before + 1) << "frame " << frame;
        EXPECT_EQ(newest->getPosition(), stage->getPlayer()->getPosition());
        EXPECT_EQ(newest->getLocalZOrder(), 51);
        const float length = newest->getPosition().distance(previous);
        // A segment is stretched to the distance covered in its frame plus a tenth. In the first
        // frame that distance is about 2.0025, so the scale is about 0.22.
        EXPECT_NEAR(newest->getScaleY(), length / 10.f * 1.1f, 1e-4f);
        EXPECT_EQ(newest->getScaleX(), 1.f);
        // The angle is inversely proportional to the speed, so a speed of 2 gives 48.672 degrees.
        // A speed of zero cannot go through this division and has its own test.
        EXPECT_NEAR(newest->getRotation(), 97.344f / speed, 1e-2f);
        previous = newest->getPosition();
    }
}

TEST_F(StageLayerMotionTest, ASegmentLaidInLevelFlightIsLeftUnturned) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    stage->speedY = 0.1f;  // falls back to exactly 0 this frame
    step(1);
    ASSERT_EQ(stage->getSpeedY(), 0.f);
    const Sprite* newest = stage->getRopes()[stage->getRopes().size() - 1];
    EXPECT_EQ(newest->getRotation(), 0.f);
    // An infinite or NaN rotation would spread into the bounding box, so the box is checked as
    // well as the angle.
    EXPECT_TRUE(std::isfinite(newest->getBoundingBox().size.height));
}

TEST_F(StageLayerMotionTest, ScrollsSoTheHeadStaysAtTheScrollLine) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    testsupport::SteeringBot bot;
    for (int frame = 0; frame < 300; ++frame) {
        // The bot sets the finger before the step, because the frame takes its direction from the
        // touch state.
        bot.steer(*stage, 240.f);
        step(1);
        const float onScreen = stage->getPlayer()->getPositionX() + stage->getPositionX();
        // An upper bound only, as the head needs 28 frames to get from 80 to 136; from there the
        // layer shifts left as fast as the head advances.
        ASSERT_LE(onScreen, 136.f + 1e-3f) << "frame " << frame;
    }
    // After 300 frames the head is at 680, so the layer must stand at -544.
    EXPECT_NEAR(stage->getPlayer()->getPositionX() + stage->getPositionX(), 136.f, 1e-3f);
    EXPECT_FLOAT_EQ(stage->getPlayer()->getPositionX(), 80.f + 600.f);
}

TEST_F(StageLayerMotionTest, RopeSettlesNearSeventySegmentsDroppingOneAFrameFromTheFront) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    testsupport::SteeringBot bot;
    // The scroll line at 136 plus 5 points gives 141, the farthest a segment may trail the head.
    const float limit = 0.425f * 320.f + 5.f;
    for (int frame = 0; frame < 300; ++frame) {
        bot.steer(*stage, 240.f);
        step(1);
        // Whatever is left lies within the limit behind the head.
        ASSERT_LE(stage->getPlayer()->getPositionX() - stage->getRopes()[0]->getPositionX(), limit)
            << "frame " << frame;
    }
    // Steady play: one laid at the head and exactly one, the oldest, dropped every frame.
    for (int frame = 0; frame < 2000; ++frame) {
        // The first 300 frames clear away the starting row, whose 9.5-point spacing would break
        // the one-in, one-out balance. Its last segment, at 152, falls behind once the head passes
        // 293.
        const size_t before = stage->getRopes().size();
        // The front of the queue is the oldest segment, so after one drop the second must have
        // become the first.
        const Sprite* second = stage->getRopes()[1];
        bot.steer(*stage, 240.f);
        step(1);
        ASSERT_EQ(stage->getRopes().size(), before) << "frame " << frame;
        ASSERT_EQ(stage->getRopes()[0], second) << "frame " << frame;
    }
    ASSERT_FALSE(stage->getIsGameEnd());
    // (0.425 * 320 + 5) / 2 points apart.
    EXPECT_EQ(stage->getRopes().size(), 71u);
}

TEST_F(StageLayerMotionTest, SegmentsAreReusedSoPlayKeepsTheSameNodes) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    testsupport::SteeringBot bot;
    for (int frame = 0; frame < 300; ++frame) {
        bot.steer(*stage, 240.f);
        step(1);
    }
    // Counted after the rope has reached its steady length. The count covers all live nodes, so
    // the loop must not create any of its own.
    const int liveNodes = Node::getLiveNodeCount();
    const size_t children = stage->getChildrenCount();
    for (int frame = 0; frame < 1000; ++frame) {
        bot.steer(*stage, 240.f);
        step(1);
        ASSERT_EQ(Node::getLiveNodeCount(), liveNodes) << "frame " << frame;
    }
    // A reused segment must not add to the layer's children, however many frames pass.
    EXPECT_EQ(stage->getChildrenCount(), children);
}

// One frame's starting state and its outcome. The revivable field is read only for rows that end
// the run.
struct EdgeCase {
    const char* name;
    float startY;
    float startSpeed;
    bool touching;
    bool ends;
    bool revivable;
};

class StageLayerEdgeTest : public gametest::StageFixture,
                           public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(StageLayerEdgeTest, EndsTheRunOnlyStrictlyOutsideTheScreen) {
    const EdgeCase& c = GetParam();
    OpenStageLayer* stage = build();
    stage->gameStart();
    stage->getPlayer()->setPositionY(c.startY);
    stage->speedY = c.startSpeed;
    if (c.touching) stage->touchBegan(Vec2());
    step(1);
    // Computed in the order the layer uses, speed first and then height, so the floats can be
    // compared exactly. From 480 at 0.1 with a finger down the head reaches about 480.2 and is
    // out; without one it stays at exactly 480 and is in.
    const float endY = c.startY + (c.startSpeed + (c.touching ? 0.1f : -0.1f));
    EXPECT_EQ(stage->getPlayer()->getPositionY(), endY);
    EXPECT_EQ(stage->getIsGameEnd(), c.ends);
    if (!c.ends) {
        EXPECT_TRUE(delegate.endGames.empty());
        return;
    }
    // Comparing the whole list also proves that the end was reported once. Leaving over the top
    // allows a revive, falling below the bottom does not.
    EXPECT_EQ(delegate.endGames, std::vector<bool>{c.revivable});
    EXPECT_EQ(gametest::countPlayed("SE_gameover.mp3"), 1);
    // The update has stopped: no more rope is laid.
    const size_t ropes = stage->getRopes().size();
    step(5);
    EXPECT_EQ(stage->getRopes().size(), ropes);
}

// A start speed of 0.1 without a finger ends the frame at a speed of exactly 0.
INSTANTIATE_TEST_SUITE_P(
    Edges, StageLayerEdgeTest,
    ::testing::Values(EdgeCase{"ExactlyAtTheTop", 480.f, 0.1f, false, false, false},
                      EdgeCase{"ExactlyAtTheBottom", 0.f, 0.1f, false, false, false},
                      EdgeCase{"AboveTheTopMayRevive", 480.f, 0.1f, true, true, true},
                      EdgeCase{"BelowTheBottomMayNot", 0.f, 0.f, false, true, false}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(StageLayerMotionTest, EndAfterClearIsIgnoredAndSilent) {
    OpenStageLayer* stage = build();
    stage->gameStart();
    step(2);
    stage->gameClear();
    EXPECT_TRUE(stage->getIsGameEnd());
    // The clear has already ended the run, so this end is refused and neither the delegate nor the
    // sound may follow.
    EXPECT_FALSE(stage->gameEnd(false));
    EXPECT_TRUE(delegate.endGames.empty());
    EXPECT_EQ(gametest::countPlayed("SE_gameover.mp3"), 0);
    const Vec2 head = stage->getPlayer()->getPosition();
    step(5);
    EXPECT_EQ(stage->getPlayer()->getPosition(), head);
}

TEST_F(StageLayerMotionTest, HoldsStillWhileTheGameSceneReportsAPause) {
    // Both a node and the pause source. The stage receives just the fixture's delegate, so this
    // object is connected to it through the scene tree, as its grandparent.
    struct PausingScene : Node, RunPauseDelegate {
        bool getIsPause() override { return paused; }
        void pauseGame() override { paused = true; }
        bool paused = false;
    };
    RefPtr<PausingScene> gameScene(new PausingScene());
    scene->addChild(gameScene.get(), 2, 2);
    RefPtr<Node> layer = Node::create();
    gameScene->addChild(layer.get(), 1, 1);
    RefPtr<OpenStageLayer> stage = makeRef<OpenStageLayer>(&delegate);
    layer->addChild(stage.get(), 2, 2);
    stage->gameStart();
    step(2);
    gameScene->paused = true;
    const Vec2 head = stage->getPlayer()->getPosition();
    const size_t ropes = stage->getRopes().size();
    step(10);
    EXPECT_EQ(stage->getPlayer()->getPosition(), head);
    EXPECT_EQ(stage->getRopes().size(), ropes);
    gameScene->paused = false;
    step(1);
    // Exactly one frame of travel: the ten frames spent paused are not made up afterwards.
    EXPECT_FLOAT_EQ(stage->getPlayer()->getPositionX(), head.x + 2.f);
}

struct SkinCase {
    int skinId;
    // When false, the stage is built with a null delegate and the skin id has no way to reach it,
    // so skin 5 is expected to look like skin 0.
    bool withDelegate;
    Color3B rope;
    Color3B back;
    Color3B mark;
    bool rainbow;
};

class StageLayerSkinTest : public gametest::StageFixture,
                           public ::testing::WithParamInterface<SkinCase> {};

TEST_P(StageLayerSkinTest, TakesItsColoursFromTheSkin) {
    const SkinCase& c = GetParam();
    // Set before the stage is built, because the colours are checked straight after construction.
    delegate.skinId = c.skinId;
    // Must exist before construction, which is when the line looked for below is logged.
    LogCapture log(true);
    RefPtr<OpenStageLayer> stage = makeRef<OpenStageLayer>(c.withDelegate ? &delegate : nullptr);
    ASSERT_TRUE(stage);
    gameLayer->addChild(stage.get(), 2, 2);
    EXPECT_EQ(stage->getRopeColor(), c.rope);
    EXPECT_EQ(stage->getBackColor(), c.back);
    EXPECT_EQ(stage->getMarkColor(), c.mark);
    EXPECT_EQ(stage->getIsRainbow(), c.rainbow);
    EXPECT_EQ(stage->getBestColor(), Color3B(127, 127, 127));
    EXPECT_TRUE(log.contains("virtual void StageLayer::initVariables()"));
    // Every segment of a rainbow rope runs an animation of its own.
    const size_t animated = c.rainbow ? 1u : 0u;
    EXPECT_EQ(stage->getPlayer()->getNumberOfRunningActions(), animated);
    for (Sprite* segment : stage->getRopes()) {
        EXPECT_EQ(segment->getNumberOfRunningActions(), animated);
        // No frame has been stepped, so the rainbow animation has not yet changed the starting
        // colour.
        EXPECT_EQ(segment->getColor(), c.rope);
    }
}

// Skins 9 and 12 both expect the rainbow with the same red start, while 8 has a white rope on
// black without one.
INSTANTIATE_TEST_SUITE_P(
    Skins, StageLayerSkinTest,
    ::testing::Values(SkinCase{0, true, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, false},
                      SkinCase{3, true, {204, 0, 102}, {255, 249, 242}, {51, 127, 179}, false},
                      SkinCase{8, true, {255, 255, 255}, {0, 0, 0}, {255, 0, 0}, false},
                      SkinCase{9, true, {255, 0, 0}, {0, 0, 0}, {255, 0, 0}, true},
                      SkinCase{12, true, {255, 0, 0}, {0, 0, 0}, {255, 0, 0}, true},
                      // An id below the tables is refused for skin 0.
                      SkinCase{-1, true, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, false},
                      SkinCase{5, false, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, false}));

TEST_F(StageLayerMotionTest, RefusesToBuildWithoutItsFrames) {
    // The cache is shared by the process, so the frames are put back below; the second create then
    // shows that the missing frames alone caused the refusal.
    SpriteFrameCache::getInstance().removeAll();
    LogCapture log(true);
    RefPtr<StageLayer> stage = StageLayer::create(&delegate);
    EXPECT_FALSE(stage);
    EXPECT_TRUE(log.contains("main_rope.png"));
    gametest::installPlayFrames();
    EXPECT_TRUE(StageLayer::create(&delegate));
}

}  // namespace
