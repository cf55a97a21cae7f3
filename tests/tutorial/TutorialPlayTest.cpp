// The tutorial's play field: the rope between its bumpers, the three pairs of bars, the points,
// the hints and the two ways a play ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "TutorialFixture.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace tutorialtest {
namespace {

using engine::Sprite;

// The size of the visible area in points. Positions below are written as fractions of it: 0.425 *
// kW is 136, and the first pair of bars stands at 5 * kW = 1600.
constexpr float kW = 320.f;
constexpr float kH = 480.f;
// Half the head's width. It turns the head's centre into its right edge where a test places a bar
// a chosen distance in front of it.
constexpr float kHeadHalf = 5.f;
constexpr float kBumperThickness = 16.f;
constexpr float kBarHalfWidth = 18.f;
constexpr float kBarHalfHeight = 280.f;

// Opens a tutorial for each test and keeps the scene (score, hints, game over flags) and its play
// layer (head, rope, bars, bumpers). A test calls startPlay() first, then advances frame by frame
// with step() or steerAndStep(), and reads the state between frames. Nothing moves before
// startPlay().
class TutorialPlayTest : public TutorialFixture {
  protected:
    // The base SetUp has to run before a tutorial is opened. A failed ASSERT in here keeps the
    // test body from running, so the tests use scene and layer without checking them for null.
    void SetUp() override {
        TutorialFixture::SetUp();
        scene = openTutorial();
        ASSERT_NE(scene, nullptr);
        layer = play();
        ASSERT_NE(layer, nullptr);
    }
    // Asks the layer on each call, so it follows when a test points layer at a newly opened
    // tutorial.
    Sprite* head() const { return layer->getPlayer(); }
    // Steers until the head is inside pair `pair` with its point given.
    void steerUntilScore(int points) {
        // Stops at the wanted score, at the end of the play or after 3000 frames, so a crash or a
        // play that gives no points cannot loop for ever.
        for (int i = 0; i < 3000 && scene->getScore() < points && !layer->getIsGameEnd(); ++i)
            steerAndStep();
        // A failure here returns from this helper only. The calling test goes on, so it asserts
        // what it relies on next by itself.
        ASSERT_EQ(scene->getScore(), points);
    }

    // Plain pointers that do not keep the tutorial alive. A test that opens another one must set
    // both again.
    TutorialScene* scene = nullptr;
    TutorialLayer* layer = nullptr;
};

// Checks the built layer before any frame of play has run, so the values are the starting ones:
// the head at (80, 240) and the start row from 0 to 16 * 9.5 = 152, reaching past the head.
TEST_F(TutorialPlayTest, BuildsTheHeadTheStartRowTheBumpersAndThreeNarrowingPairs) {
    EXPECT_EQ(head()->getPosition(), engine::Vec2(0.25f * kW, 0.5f * kH));
    EXPECT_EQ(head()->getColor(), engine::Color3B::black());
    EXPECT_EQ(head()->getLocalZOrder(), TutorialLayer::kTagPlayer);

    // (int)(80 / 10) + 9 segments, each 9.5 points on from the last.
    const RingQueue<Sprite*>& ropes = layer->getRopes();
    // An ASSERT, because the loop below and its positions rest on this count.
    ASSERT_EQ(ropes.size(), 17u);
    for (size_t i = 0; i < ropes.size(); ++i) {
        EXPECT_FLOAT_EQ(ropes[i]->getPositionX(), 9.5f * static_cast<float>(i));
        EXPECT_EQ(ropes[i]->getTag(), TutorialLayer::kTagStartRope);
    }

    const engine::Rect top = layer->getTopBumper()->getBoundingBox();
    const engine::Rect bottom = layer->getBottomBumper()->getBoundingBox();
    // The bumpers lie inside the screen: the top one covers 464 to 480 and the bottom one 0 to 16,
    // which leaves 448 points between them.
    EXPECT_EQ(top, engine::Rect(0.f, kH - kBumperThickness, kW, kBumperThickness));
    EXPECT_EQ(bottom, engine::Rect(0.f, 0.f, kW, kBumperThickness));

    struct Pair {
        float x;
        float opening;
    };
    // Each pair stands 250 points after the last and opens 45 points less: x 1600, 1850 and 2100
    // with openings 150, 105 and 60.
    const Pair pairs[] = {{5 * kW, 150.f}, {5 * kW + 250.f, 105.f}, {5 * kW + 500.f, 60.f}};
    const std::vector<Sprite*>& bars = layer->getBars();
    ASSERT_EQ(bars.size(), 6u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Bars are stored pair by pair, the upper one first, so pair k is at 2k and 2k + 1. The
        // crash test below picks index 4 for the third pair's upper bar by the same rule.
        const Sprite* upper = bars[2 * k];
        const Sprite* lower = bars[2 * k + 1];
        EXPECT_EQ(upper->getPosition(), engine::Vec2(pairs[k].x, kH)) << "hangs from the top edge";
        EXPECT_FLOAT_EQ(lower->getPositionX(), pairs[k].x);
        // The opening is the free height from the lower bar's top edge to the upper bar's bottom
        // edge, measured on the boxes and not on the centres.
        EXPECT_FLOAT_EQ(upper->getBoundingBox().getMinY() - lower->getBoundingBox().getMaxY(),
                        pairs[k].opening);
        EXPECT_EQ(upper->getColor(), engine::Color3B::black());
    }
    // The layer's running values stand one step beyond the third pair: an opening of 60 - 45 = 15
    // and an x of 2100 + 250 = 2350.
    EXPECT_FLOAT_EQ(layer->getBarGap(), 15.f);
    EXPECT_FLOAT_EQ(layer->getNextBarX(), 5 * kW + 750.f);
    ASSERT_NE(layer->getInputLayer(), nullptr);
}

// Calls touchBegan on the layer directly, before the start. The flag is kept while position and
// speed stay as built, and it takes effect once the play runs, so the speed is positive right
// after startPlay().
TEST_F(TutorialPlayTest, StandsStillUntilStartedAndAnEarlyFingerOnlySetsTheFlag) {
    layer->touchBegan(engine::Vec2());
    step(30);
    EXPECT_TRUE(layer->getIsTouching());
    EXPECT_EQ(head()->getPosition(), engine::Vec2(80.f, 240.f));
    EXPECT_FLOAT_EQ(layer->getSpeedY(), 0.f);
    startPlay();
    EXPECT_GT(layer->getSpeedY(), 0.f) << "the first frames of play already climb";
}

// Here the finger goes through the engine's input and not straight to the layer. Each change needs
// a frame before the layer's flag shows it.
TEST_F(TutorialPlayTest, TheFollowedFingerReachesThePlayThroughTheInputLayer) {
    startPlay();
    setFinger(true);
    step();
    EXPECT_TRUE(layer->getIsTouching());
    setFinger(false);
    step();
    EXPECT_FALSE(layer->getIsTouching());
}

// A finger lifted or cancelled by the system (a gesture, a call) ends the climb alike.
class TutorialHeldFingerTest : public TutorialPlayTest,
                               public ::testing::WithParamInterface<engine::TouchPhase> {
  protected:
    // The speed changes by 0.1 a frame in free flight, up while touched and down otherwise, so the
    // sign tells whether the climb is on. The call itself runs one frame of play.
    float speedChangeOverAFrame() {
        const float before = layer->getSpeedY();
        step();
        return layer->getSpeedY() - before;
    }
};

// The first step lets the new finger arrive, so the frame measured after it is a plain climbing
// one. The phase under test is then sent before the next measured frame, which must already fall.
TEST_P(TutorialHeldFingerTest, TheFollowedFingerLeavingEndsTheClimbFromTheNextFrame) {
    startPlay();
    touch(engine::TouchPhase::Began, kW / 2, kH / 2, 4);
    step();
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), 0.1f);
    touch(GetParam(), kW / 2, kH / 2, 4);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -0.1f);
    EXPECT_FALSE(layer->getIsTouching());
}

// The finger that came down last is the one followed. Finger 1 leaves while finger 2 is down and
// the speed still rises by 0.1; it falls only after finger 2 has left too.
TEST_P(TutorialHeldFingerTest, OnlyTheFollowedFingerLeavingEndsTheClimb) {
    startPlay();
    touch(engine::TouchPhase::Began, kW / 2, kH / 2, 1);
    step();
    touch(engine::TouchPhase::Began, kW / 2, kH / 2, 2);
    step();
    touch(GetParam(), kW / 2, kH / 2, 1);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), 0.1f) << "finger 2 is still down";
    touch(GetParam(), kW / 2, kH / 2, 2);
    EXPECT_FLOAT_EQ(speedChangeOverAFrame(), -0.1f);
}

// Runs both tests above once for each phase, four runs in all.
INSTANTIATE_TEST_SUITE_P(LiftedOrCancelled, TutorialHeldFingerTest,
                         ::testing::Values(engine::TouchPhase::Ended,
                                           engine::TouchPhase::Cancelled),
                         [](const ::testing::TestParamInfo<engine::TouchPhase>& info) {
                             // The returned text becomes the end of the test's name, so it must
                             // differ for each value and hold no spaces.
                             return info.param == engine::TouchPhase::Ended ? "Lifted"
                                                                            : "Cancelled";
                         });

TEST_F(TutorialPlayTest, TheHeadRunsRightClimbsWhileTouchedAndTheLayerScrolls) {
    startPlay();
    const engine::Vec2 start = head()->getPosition();
    const float speed = layer->getSpeedY();
    // The first frame has no finger and takes 0.1 off the speed. The second has one and gives the
    // 0.1 back, which is why the speed then equals the one noted at the start.
    step();
    EXPECT_FLOAT_EQ(head()->getPositionX(), start.x + 2.f);
    EXPECT_FLOAT_EQ(layer->getSpeedY(), speed - 0.1f);
    setFinger(true);
    step();
    EXPECT_FLOAT_EQ(layer->getSpeedY(), speed);

    // The head needs (136 - 80) / 2 = 28 frames to reach its furthest place on screen, so after
    // 200 the layer has long been scrolling.
    step(200);
    // The head's position is within the layer, which moves left as it scrolls. Adding the layer's
    // own x gives the place on screen.
    const float onScreen = head()->getPositionX() + layer->getPositionX();
    EXPECT_FLOAT_EQ(onScreen, 0.425f * kW) << "the head never passes 42.5 % of the width";
}

TEST_F(TutorialPlayTest, HoldingPressesTheHeadAgainstTheTopBumperAtNearlyNoSpeed) {
    startPlay();
    setFinger(true);
    step(200);
    EXPECT_TRUE(layer->getIsTopHit());
    EXPECT_FLOAT_EQ(head()->getBoundingBox().getMaxY(), kH - kBumperThickness);
    // Each frame adds 0.1 and then keeps 1 % of the sum. This settles at v = (v + 0.1) * 0.01,
    // about 0.00101, just under the limit of 0.002.
    EXPECT_LT(std::fabs(layer->getSpeedY()), 0.002f) << "damped to 1 % on every frame of contact";

    setFinger(false);
    step();
    // The speed left over from the contact is about 0.001, so one falling frame gives about
    // -0.099. Without the damping, the speed gathered while holding would keep the head at the
    // bumper.
    EXPECT_NEAR(layer->getSpeedY(), -0.1f, 0.002f) << "letting go falls slowly at first";
    EXPECT_FALSE(layer->getIsTopHit());
    // Leaving the bumper must stop the tint and also restore the colour, or the bumper would stay
    // partly pink.
    EXPECT_EQ(layer->getTopBumper()->getColor(), engine::Color3B::white());
    EXPECT_EQ(layer->getTopBumper()->getNumberOfRunningActions(), 0u);
}

TEST_F(TutorialPlayTest, FallingRestsTheHeadOnTheBottomBumperWhichFlashesWhileTouched) {
    startPlay();
    // From the middle to rest on the bumper is 240 - 16 - 5 = 219 points. At 0.1 more speed a
    // frame that takes roughly 66 frames, far below the limit of 300.
    stepUntil([&] { return layer->getIsBottomHit(); }, 300);
    ASSERT_TRUE(layer->getIsBottomHit());
    EXPECT_FLOAT_EQ(head()->getBoundingBox().getMinY(), kBumperThickness);
    // The tint runs over several frames, so it is looked at some way into the contact and not in
    // the frame of the hit.
    step(18);
    EXPECT_NE(layer->getBottomBumper()->getColor(), engine::Color3B::white())
        << "tinting towards pink";
    step(200);
    EXPECT_FLOAT_EQ(head()->getBoundingBox().getMinY(), kBumperThickness) << "held on screen";
}

TEST_F(TutorialPlayTest, EachBumperHintShowsOnlyOnItsFirstContact) {
    startPlay();
    const engine::SpriteFrame* top = frame("tutorial_text_top.png");
    const engine::SpriteFrame* bottom = frame("tutorial_text_bottom.png");
    int topHints = 0, bottomHints = 0;
    // A hint replaced by another may reuse its memory: a new picture is a new node or frame.
    const engine::Sprite* lastHint = nullptr;
    // Both the node and its picture are remembered. Comparing only one of them would miss a new
    // hint that has the same address or the same picture as the last.
    const engine::SpriteFrame* lastFrame = nullptr;
    // Three trips from bumper to bumper, watching every hint picture that appears.
    for (int trip = 0; trip < 6; ++trip) {
        const bool up = trip % 2 == 0;
        setFinger(up);
        // The contact is tested before each step, so a trip ends in the frame that reaches its
        // bumper. A full crossing takes about 94 frames, and all six trips end near x 1150, well
        // before the bars at 1600.
        for (int i = 0; i < 400 && !(up ? layer->getIsTopHit() : layer->getIsBottomHit()); ++i) {
            step();
            auto* hint = scene->getChildByTag<engine::Sprite>(TutorialScene::kTagHint);
            const engine::SpriteFrame* shown = hint ? hint->getSpriteFrame() : nullptr;
            if (hint && (hint != lastHint || shown != lastFrame)) {
                // The comparison adds 0 or 1, so a hint that shows neither picture is not counted.
                topHints += shown == top;
                bottomHints += shown == bottom;
            }
            // Stored even when there is no hint. A picture that comes back after a pause then
            // counts as a new one.
            lastHint = hint;
            lastFrame = shown;
        }
        ASSERT_TRUE(up ? layer->getIsTopHit() : layer->getIsBottomHit()) << trip;
    }
    // Each bumper was reached three times, so a count of 1 shows that the later contacts brought
    // no hint.
    EXPECT_EQ(topHints, 1);
    EXPECT_EQ(bottomHints, 1);
}

TEST_F(TutorialPlayTest, TheBumpersStayInViewWhileTheLayerScrolls) {
    startPlay();
    step(400);
    // Makes sure that the layer has really scrolled. With the layer at 0 the checks below would
    // hold even for bumpers that never move along.
    ASSERT_LT(layer->getPositionX(), -500.f);
    for (const Sprite* bumper : {layer->getTopBumper(), layer->getBottomBumper()}) {
        const engine::Rect box = bumper->getBoundingBox();
        // The box is in the layer's space, so its origin is converted before it is compared with
        // the left edge of the screen.
        const engine::Vec2 left = layer->convertToWorldSpace(box.origin);
        EXPECT_FLOAT_EQ(left.x, 0.f);
        EXPECT_FLOAT_EQ(box.size.width, kW);
    }
}

TEST_F(TutorialPlayTest, TheRopeGainsOneSegmentAFrameAndLosesWhatFallsBehindTheScreen) {
    startPlay();
    size_t before = layer->getRopes().size();
    step();
    EXPECT_EQ(layer->getRopes().size(), before + 1) << "nothing is dropped near the start";
    // New segments go to the back of the queue at the head's position, so index 0 is the oldest
    // and the last index the newest.
    const engine::Sprite* newest = layer->getRopes()[layer->getRopes().size() - 1];
    EXPECT_EQ(newest->getPosition(), head()->getPosition());
    EXPECT_EQ(newest->getTag(), TutorialLayer::kTagRope);

    // Once the start row has gone, about (0.425 x 320 + 5) / 2 segments stay, the oldest just
    // off the left edge.
    step(300);
    before = layer->getRopes().size();
    EXPECT_NEAR(static_cast<float>(before), (0.425f * kW + 5.f) / 2.f, 1.f);
    const int nodes = engine::Node::getLiveNodeCount();
    for (int i = 0; i < 100; ++i) {
        step();
        // With the head at 136 on screen, a distance of 136 puts a segment's centre on the left
        // edge. The oldest one therefore stays between 0 and 5 points outside.
        const float behind = head()->getPositionX() - layer->getRopes()[0]->getPositionX();
        ASSERT_GT(behind, 0.425f * kW);
        ASSERT_LE(behind, 0.425f * kW + 5.f);
    }
    EXPECT_EQ(layer->getRopes().size(), before) << "one laid and one dropped per frame";
    // The live node count covers the whole engine, so it would also show segments that have left
    // the queue but are still alive.
    EXPECT_EQ(engine::Node::getLiveNodeCount(), nodes) << "segments are reused, none pile up";
}

TEST_F(TutorialPlayTest, TheEnemyHintShowsOnceWhenTheFirstBarIsAScreenAheadAndHidesTheFinger) {
    startPlay();
    const engine::Node* finger = scene->getChildByTag(TutorialScene::kTagFinger);
    step(60);
    EXPECT_EQ(finger->getOpacity(), 255) << "the finger shows while the way is clear";
    const engine::SpriteFrame* enemy = frame("tutorial_text_enemy.png");
    const float firstBar = layer->getBars().front()->getPositionX();
    int frames = 0;
    // The head moves in steps of 2 from x 80. At 1280 the first bar is exactly 320 away, which is
    // not yet enough; at 1282 it is 318 away and the hint comes.
    while (frames < 1000 && hintFrame() != enemy) {
        steerAndStep();
        ++frames;
    }
    ASSERT_EQ(hintFrame(), enemy);
    EXPECT_LT(firstBar - head()->getPositionX(), kW);
    // Takes back the last 2 points of the run to get the distance one frame before, which must
    // still have been a full screen.
    EXPECT_GE(firstBar - (head()->getPositionX() - 2.f), kW) << "not a frame earlier";
    EXPECT_EQ(finger->getOpacity(), 0);
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);

    const engine::Node* shown = scene->getChildByTag(TutorialScene::kTagHint);
    // Steering goes on because these 200 frames carry the head 400 points, through the first pair
    // at 1600.
    for (int i = 0; i < 200; ++i) {
        steerAndStep();
        const engine::Node* now = scene->getChildByTag(TutorialScene::kTagHint);
        ASSERT_TRUE(now == shown || now == nullptr) << "no second enemy hint";
        // Once the hint has gone, shown is null, and from then on the check above accepts no hint
        // at all.
        shown = now;
    }
}

TEST_F(TutorialPlayTest, APairScoresWhenTheHeadPassesTheUpperBarsCentre) {
    startPlay();
    const float barX = layer->getBars().front()->getPositionX();
    // The score is checked before each frame, also with the head exactly on the bar's centre. At x
    // 1600 it is still 0, and the point comes at 1602.
    for (int i = 0; i < 1500 && head()->getPositionX() <= barX; ++i) {
        EXPECT_EQ(scene->getScore(), 0);
        steerAndStep();
    }
    ASSERT_FALSE(layer->getIsGameEnd());
    EXPECT_EQ(scene->getScore(), 1);
    // Sixty frames carry the head to about 1722, short of the second pair at 1850, so no other
    // point can be due.
    for (int i = 0; i < 60; ++i) steerAndStep();
    EXPECT_EQ(scene->getScore(), 1) << "one point per pair";
}

TEST_F(TutorialPlayTest, ThreePointsClearThePlayHalfASecondLater) {
    startPlay();
    steerUntilScore(3);
    ASSERT_TRUE(layer->getIsClearQueued());
    int frames = 0;
    while (!layer->getIsGameEnd() && frames < 100) {
        // Steering must not stop after the third point. The head is then just past the bar's
        // centre and still between the bars, where it could crash.
        steerAndStep();
        ++frames;
    }
    EXPECT_EQ(frames, 30) << "queued in the frame of the third point, fired 30 frames on";
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_TRUE(scene->getIsSuccess());
    auto* result = layer->getChildByTag<Sprite>(TutorialLayer::kTagResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getSpriteFrame(), frame("tutorial_result_success.png"));
    EXPECT_FLOAT_EQ(result->getPositionX(), head()->getPositionX() + 0.2f * kW);
    EXPECT_THAT(playedEffects(), ::testing::Not(::testing::Contains("SE_gameover.mp3")));

    const engine::Vec2 stopped = head()->getPosition();
    // The picture is still a child of the layer after these 60 frames, so the pointer stays good
    // for the opacity check.
    step(60);
    EXPECT_EQ(head()->getPosition(), stopped) << "the update has stopped";
    EXPECT_EQ(result->getOpacity(), 0) << "the picture stays, transparent";
}

TEST_F(TutorialPlayTest, TouchingABarFailsThePlayWithTheDeathAnimation) {
    startPlay();
    // Without a finger the head rests on the bottom bumper, below the first opening.
    stepUntil([&] { return layer->getIsGameEnd(); }, 1500);
    ASSERT_TRUE(layer->getIsGameEnd());
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_FALSE(scene->getIsSuccess());
    EXPECT_EQ(scene->getScore(), 0);
    EXPECT_THAT(playedEffects(), ::testing::Contains("SE_gameover.mp3"));
    auto* result = layer->getChildByTag<Sprite>(TutorialLayer::kTagResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getSpriteFrame(), frame("tutorial_result_fail.png"));

    const float headY = head()->getPositionY();
    // Looked at in the frame of the crash, before another step, while all three actions are still
    // running on each segment.
    for (const Sprite* segment : layer->getRopes())
        EXPECT_EQ(segment->getNumberOfRunningActions(), 3u) << "pulse, fall and fade";
    step(150);
    EXPECT_LT(head()->getPositionY(), headY - kH * 0.5f) << "thrown off the screen";
    EXPECT_EQ(head()->getOpacity(), 0);
}

TEST_F(TutorialPlayTest, AHeadThatOnlyTouchesABarsEdgeFailsThePlay) {
    struct Case {
        float gap;  // between the head's right edge and the bar's left edge after the next frame
        bool crashes;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.f, true}}) {
        SCOPED_TRACE(c.gap);
        startPlay();
        step(10);
        // The first bar, moved right in front of the head (which moves exactly 2 points).
        Sprite* upper = layer->getBars().front();
        // Where the head's right edge will be after the next frame: its centre, the 2 points it
        // moves and its half width.
        const float headRightNext = head()->getPositionX() + 2.f + kHeadHalf;
        // The bar is put at the head's height, so only the gap between the edges decides. With a
        // gap of 0 the two boxes merely share an edge, and that already counts as a crash.
        upper->setPosition(headRightNext + c.gap + kBarHalfWidth, head()->getPositionY());
        step();
        EXPECT_EQ(layer->getIsGameEnd(), c.crashes);
        // A crashed play cannot be used again, so each case ends by opening a new tutorial and
        // pointing both fields at it.
        scene = openTutorial();
        layer = play();
    }
}

TEST_F(TutorialPlayTest, ACrashJustAfterTheThirdPointDropsTheQueuedClear) {
    startPlay();
    steerUntilScore(3);
    ASSERT_TRUE(layer->getIsClearQueued());
    // Into the third pair's upper bar while the clear waits.
    const Sprite* upper = layer->getBars()[4];
    // Puts the head's centre 10 points above the bar's lower edge. At x 2102 it is also within the
    // bar's sides, 2082 to 2118, so the next frame finds the crash.
    head()->setPositionY(upper->getBoundingBox().getMinY() + 10.f);
    step();
    ASSERT_TRUE(layer->getIsGameEnd());
    // Longer than the 30 frames the clear waits, so a clear that was still queued would have fired
    // by now.
    step(120);
    EXPECT_FALSE(scene->getIsSuccess());
    auto* result = layer->getChildByTag<Sprite>(TutorialLayer::kTagResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getSpriteFrame(), frame("tutorial_result_fail.png"))
        << "no success picture over a crashed play";
    // One report shows that the play ended once, with the crash, and not a second time with the
    // clear.
    EXPECT_EQ(countHostCalls("host: reportAchievementWithIndex(1, 0)"), 1);
}

}  // namespace
}  // namespace tutorialtest
