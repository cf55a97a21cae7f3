// Death, revival and invincibility of the stage layer, and its goal and best lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Log.h"
#include "support/SteeringBot.h"

using namespace engine;

namespace {

// Opens isLineVisible as well, so that a test can switch the lines off while their markers stay.
class OpenLinesStageLayer : public gametest::OpenStageLayer {
  public:
    using StageLayer::isLineVisible;
};

// Holds copies of the values a death has to save, so they stay as they were while the sprites fall
// and fade.
struct Pose {
    Vec2 position;
    float rotation;
    float scaleX;
    float scaleY;
};

std::vector<Pose> posesOf(const StageLayer& stage) {
    // Kept in rope order, oldest segment first, so that index i here matches key i in the stage's
    // ropeDataMap.
    std::vector<Pose> poses;
    for (const Sprite* s : stage.getRopes()) {
        poses.push_back({s->getPosition(), s->getRotation(), s->getScaleX(), s->getScaleY()});
    }
    return poses;
}

class StageLayerRevivalTest : public gametest::StageFixture {
  protected:
    // Plays until the rope is all laid in play, then flies out at the top with the finger down.
    OpenLinesStageLayer* playAndDie() {
        // The 200 steered frames replace the starting row with segments laid in play, which carry
        // turns and scales worth restoring.
        OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
        stage->gameStart();
        testsupport::SteeringBot bot;
        for (int frame = 0; frame < 200; ++frame) {
            bot.steer(*stage, 240.f);
            step(1);
        }
        // The bot may leave the finger up or down; lifting it first makes the next touch a fresh
        // press in either case. That press is never released, so the finger is still down after a
        // revival.
        stage->touchEnded(Vec2());
        stage->touchBegan(Vec2());
        // The frame limit keeps a stage that never dies from looping for ever; the check below
        // then reports it.
        for (int frame = 0; frame < 400 && !stage->getIsGameEnd(); ++frame) step(1);
        EXPECT_TRUE(stage->getIsGameEnd());
        return stage;
    }

    // Revives and runs the revival to its end; answers the frames it took.
    int reviveAndWait(StageLayer* stage) {
        stage->gameRestart();
        int frames = 0;
        // A revival that never ends stops at 200 frames, which fails the callers' check for 60.
        while (stage->getIsGameEnd() && frames < 200) {
            step(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(StageLayerRevivalTest, DeathSavesEveryPoseAndThrowsTheRopeOffTheScreen) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    stage->gameStart();
    testsupport::SteeringBot bot;
    for (int frame = 0; frame < 120; ++frame) {
        bot.steer(*stage, 240.f);
        step(1);
    }
    // Poses and head position are taken before gameEnd, because the death sets everything falling.
    const std::vector<Pose> poses = posesOf(*stage);
    const Vec2 head = stage->getPlayer()->getPosition();
    ASSERT_TRUE(stage->gameEnd(false));
    EXPECT_EQ(delegate.endGames, std::vector<bool>{true});

    ASSERT_EQ(stage->ropeDataMap.size(), poses.size());
    // The saved values are plain copies, so they must match exactly, with no tolerance.
    for (size_t i = 0; i < poses.size(); ++i) {
        const RopeData& saved = stage->ropeDataMap.at(static_cast<int>(i));
        EXPECT_EQ(saved.position, poses[i].position);
        EXPECT_EQ(saved.rotation, poses[i].rotation);
        EXPECT_EQ(saved.scale, Vec2(poses[i].scaleX, poses[i].scaleY));
    }
    EXPECT_EQ(stage->diePosition, head);

    step(120);  // the longest fall lasts 1.9 s
    // The faded segments stay in the rope because the revival brings these same sprites back.
    ASSERT_EQ(stage->getRopes().size(), poses.size()) << "the segments stay";
    for (size_t i = 0; i < poses.size(); ++i) {
        const Sprite* segment = stage->getRopes()[i];
        EXPECT_EQ(segment->getOpacity(), 0);
        // Each one falls by the full screen height: a segment at y 240 ends at -240.
        EXPECT_NEAR(segment->getPositionY(), poses[i].position.y - 480.f, 1e-2f);
        // The fall swells the segments and brings them back to scale 1, so the stretch they had is
        // lost unless the revival restores it.
        EXPECT_FLOAT_EQ(segment->getScaleX(), 1.f);
    }
    EXPECT_NEAR(stage->getPlayer()->getPositionY(), head.y - 480.f, 1e-2f);
}

TEST_F(StageLayerRevivalTest, RevivalRestoresTurnAndScaleAtOnceAndFliesBackInOneSecond) {
    OpenLinesStageLayer* stage = playAndDie();
    // Read with no step after the death, so these are still the poses the segments died in.
    const std::vector<Pose> poses = posesOf(*stage);
    const Vec2 diedAt = stage->getPlayer()->getPosition();
    // Lets the fall finish, so that the revival has to bring every segment back from below the
    // screen.
    step(120);

    LogCapture log(true);
    stage->gameRestart();
    // No step has run since gameRestart, so turn and scale must have been set directly. Position
    // and opacity are checked only after the flight.
    for (size_t i = 0; i < poses.size(); ++i) {
        const Sprite* segment = stage->getRopes()[i];
        EXPECT_EQ(segment->getRotation(), poses[i].rotation);
        EXPECT_EQ(segment->getScaleX(), poses[i].scaleX);
        EXPECT_EQ(segment->getScaleY(), poses[i].scaleY);
    }
    // The saved poses are used up as the revival starts, which leaves the map free for another
    // death.
    EXPECT_TRUE(stage->ropeDataMap.empty());
    EXPECT_EQ(log.count(" rope : ("), static_cast<int>(poses.size()));
    EXPECT_TRUE(log.contains("player ("));

    // One frame short of the 60 that make a second, then the last one, which pins the end of the
    // revival to an exact frame.
    step(59);
    EXPECT_TRUE(stage->getIsGameEnd());
    step(1);
    EXPECT_FALSE(stage->getIsGameEnd()) << "play resumes one second after the revival";
    EXPECT_TRUE(stage->getIsUndead());
    // The speed of the fatal climb is not carried into the new life.
    EXPECT_EQ(stage->getSpeedY(), 0.f);
    for (size_t i = 0; i < poses.size(); ++i) {
        const Sprite* segment = stage->getRopes()[i];
        EXPECT_NEAR(segment->getPositionX(), poses[i].position.x, 1e-3f);
        EXPECT_NEAR(segment->getPositionY(), poses[i].position.y, 1e-3f);
        EXPECT_EQ(segment->getOpacity(), 255);
    }
    EXPECT_NEAR(stage->getPlayer()->getPositionX(), diedAt.x, 1e-3f);
    EXPECT_NEAR(stage->getPlayer()->getPositionY(), diedAt.y, 1e-3f);
    EXPECT_EQ(stage->getPlayer()->getScale(), 1.f);
}

TEST_F(StageLayerRevivalTest, InvincibleForTwoAndAHalfSecondsThenTheScreenEdgeKills) {
    OpenLinesStageLayer* stage = playAndDie();
    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    // The finger is still down: the head climbs on above the top of the screen.
    EXPECT_FALSE(stage->gameEnd(false));
    // The refused end must leave no trace: no second report to the delegate and no second game
    // over sound.
    EXPECT_EQ(delegate.endGames.size(), 1u);
    EXPECT_EQ(gametest::countPlayed("SE_gameover.mp3"), 1);

    step(1);
    // The blink goes down by 30 a frame, so the first frame shows 255 - 30 = 225.
    EXPECT_EQ(stage->getBlinkOpacity(), 225);
    EXPECT_EQ(stage->getPlayer()->getOpacity(), 225);
    // Brings the count to 149 frames, one short of the 150 that make 2.5 seconds.
    step(148);
    EXPECT_GT(stage->getPlayer()->getPositionY(), 480.f);
    EXPECT_FALSE(stage->getIsGameEnd()) << "off the screen but invincible";
    for (const Sprite* segment : stage->getRopes()) {
        ASSERT_EQ(segment->getOpacity(), stage->getPlayer()->getOpacity());
    }
    // Frame 150 ends the invincibility. The blink repeats every 18 frames and would stand at 75
    // here (150 = 8 x 18 + 6), so the 255 below shows that the opacity is put back and not just
    // left as it was.
    step(1);
    EXPECT_FALSE(stage->getIsUndead());
    EXPECT_FALSE(stage->getIsGameEnd());
    EXPECT_EQ(stage->getPlayer()->getOpacity(), 255);
    // A negative step means the next blink begins by fading out.
    EXPECT_LT(stage->blinkStep, 0.f);
    // The end of the invincibility does not itself kill; the screen edge is judged again in the
    // following frame.
    step(1);
    EXPECT_TRUE(stage->getIsGameEnd()) << "the first frame after the invincibility";
    EXPECT_EQ(delegate.endGames, (std::vector<bool>{true, true}));
}

// The blink fades the whole rope with the head; when the invincibility ends mid-blink, every
// segment laid before is shown whole again, not only the head.
TEST_F(StageLayerRevivalTest, AfterTheInvincibilityEveryRopeSegmentIsOpaque) {
    OpenLinesStageLayer* stage = playAndDie();
    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    testsupport::SteeringBot bot;
    int translucentDuring = 0;
    // The limit of 200 leaves room beyond the 150 invincible frames, and the loop stops in the
    // frame where they end.
    for (int frame = 0; frame < 200 && stage->getIsUndead(); ++frame) {
        // Steering keeps the head on the screen, since otherwise it would die as soon as the
        // invincibility is over.
        bot.steer(*stage, 240.f);
        step(1);
        for (const Sprite* segment : stage->getRopes())
            translucentDuring += segment->getOpacity() < 255 ? 1 : 0;
    }
    ASSERT_FALSE(stage->getIsUndead());
    ASSERT_FALSE(stage->getIsGameEnd());
    EXPECT_GT(translucentDuring, 0) << "the rope blinks while invincible";
    // Makes sure the loops over the rope really have segments to check.
    ASSERT_GT(stage->getRopes().size(), 10u);
    EXPECT_EQ(stage->getPlayer()->getOpacity(), 255);
    for (const Sprite* segment : stage->getRopes()) ASSERT_EQ(segment->getOpacity(), 255);
    // One more frame lays new rope and would show a blink that had gone on running.
    bot.steer(*stage, 240.f);
    step(1);
    for (const Sprite* segment : stage->getRopes()) ASSERT_EQ(segment->getOpacity(), 255);
}

TEST_F(StageLayerRevivalTest, BlinkBouncesBetweenTransparentAndOpaque) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    stage->gameStart();
    // Set directly, with no death or revival, so the blink is tested on its own from full opacity.
    stage->isUndead = true;
    std::vector<int> seen;
    for (int frame = 0; frame < 20; ++frame) {
        step(1);
        seen.push_back(stage->getBlinkOpacity());
    }
    // Both ends are clamped before the direction turns: 15 - 30 becomes 0 and 240 + 30 becomes
    // 255.
    const std::vector<int> expected = {225, 195, 165, 135, 105, 75,  45,  15,  0,   30,
                                       60,  90,  120, 150, 180, 210, 240, 255, 225, 195};
    EXPECT_EQ(seen, expected);
}

TEST_F(StageLayerRevivalTest, RevivesTwiceInOneRun) {
    OpenLinesStageLayer* stage = playAndDie();
    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    // Back on the screen and through the invincibility, flying low this time.
    stage->touchEnded(Vec2());
    // The head died above the top edge and was revived there, so it is put back by hand to survive
    // the end of the invincibility.
    stage->getPlayer()->setPositionY(240.f);
    testsupport::SteeringBot bot;
    // Longer than the 150 invincible frames, because gameEnd would be refused during them.
    for (int frame = 0; frame < 200; ++frame) {
        bot.steer(*stage, 240.f);
        step(1);
    }
    ASSERT_FALSE(stage->getIsGameEnd());
    const std::vector<Pose> second = posesOf(*stage);
    ASSERT_TRUE(stage->gameEnd(false));
    EXPECT_EQ(stage->ropeDataMap.size(), second.size()) << "the map was emptied and filled again";
    EXPECT_EQ(stage->ropeDataMap.at(0).position, second[0].position);

    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    for (size_t i = 0; i < second.size(); ++i) {
        EXPECT_NEAR(stage->getRopes()[i]->getPositionY(), second[i].position.y, 1e-3f);
        EXPECT_EQ(stage->getRopes()[i]->getRotation(), second[i].rotation);
    }
    // Two deaths give two reports; the revivals add none.
    EXPECT_EQ(delegate.endGames.size(), 2u);
}

TEST_F(StageLayerRevivalTest, ARevivalWithoutADeathIsIgnored) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    stage->gameStart();
    step(10);
    LogCapture log(true);
    stage->gameRestart();
    EXPECT_TRUE(log.contains("revival ignored"));
    // The stage is still in play, so the call must not start a flight that would move a living
    // rope.
    EXPECT_EQ(stage->getNumberOfRunningActions(), 0u) << "no revival is under way";

    ASSERT_TRUE(stage->gameEnd(false));
    stage->gameRestart();
    stage->gameRestart();  // a second touch on the revive help
    // One was ignored before the death and one while the first revival was already under way. Only
    // the accepted call logs the player's place.
    EXPECT_EQ(log.count("revival ignored"), 2);
    EXPECT_EQ(log.count("player ("), 1);
    step(60);
    EXPECT_FALSE(stage->getIsGameEnd());
}

TEST_F(StageLayerRevivalTest, RainbowRopeKeepsCyclingAfterARevival) {
    // Skin 9 is the rainbow skin. It is set before the stage is built, since playAndDie does the
    // building.
    delegate.skinId = 9;
    OpenLinesStageLayer* stage = playAndDie();
    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    step(1);
    // Exactly one action: the flight and fade of the revival are over, and only the colour cycle
    // remains.
    EXPECT_EQ(stage->getPlayer()->getNumberOfRunningActions(), 1u);
    for (const Sprite* segment : stage->getRopes()) {
        ASSERT_GE(segment->getNumberOfRunningActions(), 1u);
    }
}

class StageLayerLinesTest : public gametest::StageFixture {
  protected:
    Sprite* child(StageLayer* stage, int tag) { return stage->getChildByTag<Sprite>(tag); }
};

TEST_F(StageLayerLinesTest, GoalLineFollowsAndBurstsIntoStarsWhenHidden) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    stage->gameStart();
    Sprite* line = child(stage, StageLayer::kGoalLineTag);
    Sprite* star = child(stage, StageLayer::kGoalStarTag);
    ASSERT_TRUE(line && star);
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(line->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(star->getScale(), 1.5f);
    // 480 - 36 = 444, just below the top edge.
    EXPECT_FLOAT_EQ(star->getPositionY(), 480.f - 1.2f * 30.f);

    stage->updateGoalLine(300.f);
    EXPECT_EQ(star->getPositionX(), 0.f) << "a hidden line does not move";
    stage->showGoalLine();
    stage->updateGoalLine(300.f);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(star->isVisible());
    EXPECT_EQ(line->getPositionX(), 300.f);
    EXPECT_EQ(star->getPositionX(), 300.f);

    stage->hideGoalLine();
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(star->isVisible());
    // Nothing set this beforehand; reaching the goal alone makes the stage undead.
    EXPECT_TRUE(stage->getIsUndead());
    EXPECT_FALSE(stage->gameEnd(false)) << "nothing ends the run once the goal is reached";
    const int stars = gametest::countChildrenWithTag(*stage, StageLayer::kGoalBurstTag);
    EXPECT_GE(stars, 6);
    EXPECT_LE(stars, 8);

    // The line is already hidden, so a second call must not throw another burst.
    stage->hideGoalLine();
    EXPECT_EQ(gametest::countChildrenWithTag(*stage, StageLayer::kGoalBurstTag), stars);
    // Just over one second, after which the stars have removed themselves from the stage.
    step(61);
    EXPECT_EQ(gametest::countChildrenWithTag(*stage, StageLayer::kGoalBurstTag), 0);
}

TEST_F(StageLayerLinesTest, GoalBurstHasSixToEightStarsWhateverTheDraw) {
    std::vector<int> counts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // A fixed seed for each round makes the draws repeatable, so the counts below cannot vary
        // from run to run.
        engine::seedRandom(seed);
        RefPtr<StageLayer> stage = StageLayer::create(&delegate);
        gameLayer->addChild(stage.get());
        stage->showGoalLine();
        stage->hideGoalLine();
        counts.push_back(gametest::countChildrenWithTag(*stage, StageLayer::kGoalBurstTag));
        stage->removeFromParent();
    }
    // Both 6 and 8 must turn up among the twelve seeds, which shows that the range includes its
    // two ends. A change in the number or order of random draws can upset this.
    EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), 6);
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 8);
}

TEST_F(StageLayerLinesTest, BestLineShattersIntoThirtyPiecesOverTheWholeHeight) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    Sprite* line = child(stage, StageLayer::kBestLineTag);
    Sprite* marker = child(stage, StageLayer::kBestMarkerTag);
    ASSERT_TRUE(line && marker);
    // 153 is 60 percent of 255, and the marker's 204 is 80 percent.
    EXPECT_EQ(line->getOpacity(), 153);
    EXPECT_EQ(marker->getOpacity(), 204);
    EXPECT_EQ(marker->getAnchorPoint(), Vec2(0.5f, 0.f));
    // Parked beyond the left edge until the first update moves it.
    EXPECT_EQ(marker->getPositionX(), -52.f);

    stage->showBestLine();
    stage->updateBestLine(200.f);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->getPositionX(), 200.f);
    stage->hideBestLine();
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(marker->isVisible());
    // Unlike the goal, passing the best score leaves the head mortal.
    EXPECT_FALSE(stage->getIsUndead());

    // Both start far outside the screen, so the first piece found replaces them.
    float lowest = 1e9f, highest = -1e9f;
    int pieces = 0;
    for (const auto& node : stage->getChildren()) {
        if (node->getTag() != StageLayer::kBestPieceTag) continue;
        ++pieces;
        lowest = std::min(lowest, node->getPositionY());
        highest = std::max(highest, node->getPositionY());
        EXPECT_NEAR(node->getPositionX(), 200.f, 10.f);
        EXPECT_EQ(node->getColor(), Color3B(127, 127, 127));
    }
    EXPECT_EQ(pieces, 30);
    // Thirty pieces over 480 points give slices of 16. The lowest must lie in the first slice and
    // the highest above 448, within the top two.
    EXPECT_LT(lowest, 16.f);
    EXPECT_GT(highest, 480.f - 2 * 16.f);
    // 0.8 x 0.5 s is 0.4 s, or 24 frames, so frame 25 finds none left.
    step(25);  // each piece is gone after 0.8 of at most 0.5 s
    EXPECT_EQ(gametest::countChildrenWithTag(*stage, StageLayer::kBestPieceTag), 0);
}

TEST_F(StageLayerLinesTest, WithoutLinesOnlyTheMarkersShowAndTheBestLineDoesNotShatter) {
    OpenLinesStageLayer* stage = build<OpenLinesStageLayer>();
    // Changed before the lines are shown, since showing them is where it takes effect.
    stage->isLineVisible = false;
    Sprite* goalLine = child(stage, StageLayer::kGoalLineTag);
    Sprite* bestLine = child(stage, StageLayer::kBestLineTag);
    stage->showGoalLine();
    stage->showBestLine();
    stage->updateBestLine(150.f);
    EXPECT_FALSE(goalLine->isVisible());
    EXPECT_FALSE(bestLine->isVisible());
    EXPECT_TRUE(child(stage, StageLayer::kGoalStarTag)->isVisible());
    EXPECT_TRUE(child(stage, StageLayer::kBestMarkerTag)->isVisible());
    // The update moved only the marker; a line that is not visible stays where it was.
    EXPECT_EQ(bestLine->getPositionX(), 0.f);

    stage->hideBestLine();
    EXPECT_EQ(gametest::countChildrenWithTag(*stage, StageLayer::kBestPieceTag), 0);
    stage->hideGoalLine();
    // The goal still bursts, as its star was showing even though its line was not.
    EXPECT_GE(gametest::countChildrenWithTag(*stage, StageLayer::kGoalBurstTag), 6);
}

TEST_F(StageLayerRevivalTest, AGoalDuringTheRevivalInvincibilityStillEndsItOnTime) {
    OpenLinesStageLayer* stage = playAndDie();
    step(120);
    ASSERT_EQ(reviveAndWait(stage), 60);
    // 100 of the 150 invincible frames pass before the goal is reached.
    step(100);
    stage->showGoalLine();
    stage->hideGoalLine();
    EXPECT_TRUE(stage->getIsUndead());
    // 100 + 50 = 150: the goal neither restarts nor cancels the revival's countdown, which also
    // ends the undead state that the goal set.
    step(50);
    EXPECT_FALSE(stage->getIsUndead());
}

}  // namespace
