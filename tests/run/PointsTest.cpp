// Points during a run: sounds, the score label, the goal gauge, the goal and best lines, the
// score effects and the start message.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameConstants.h"
#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "game/GameLayer.h"
#include "game/StageLayer.h"
#include "progress/PrivateUserDefault.h"

namespace runtest {
namespace {

using ::testing::ElementsAre;

// Checks what a point sets off during a run: the coin sound, the score label, the gauge, the goal
// and best lines, and the clear that follows after a delay. Most tests begin with startWith(),
// which stores the target and best, starts stage 1 and empties the recorded sounds and logs, then
// drive the score with scorePoint(). Delays are checked by counting frames at 60 a second. The
// parameterized suites derive from the same fixture to test the start message's texts and the HUD
// colours.
class PointsTest : public RunFixture {
  protected:
    void startWith(int target, int best) {
        useStages({{1, 1, target, 1}});
        // A best of 0 is left unwritten, so it stands for a stage with no record. The value has to
        // be stored before startStage() opens the stage.
        if (best > 0) PrivateUserDefault::setBestScoreWithStage(1, best);
        ASSERT_NE(startStage(1), nullptr);
        startRun();
        // Discards the sounds and log lines of the start, so that tests can compare exact lists
        // and counts of what their own points cause.
        takeEffects();
        logs->clear();
    }
    float gauge() const {
        auto* bar = game()->getChildByTag<engine::ProgressTimer>(GameScene::kTagGoalGauge);
        // A missing gauge gives -1, which cannot be mistaken for an empty one at 0.
        return bar ? bar->getPercentage() : -1.f;
    }
    engine::Label* scoreLabel() const {
        return game()->getChildByTag<engine::Label>(GameScene::kTagScoreLabel);
    }
    engine::Label* message() const {
        return game()->getChildByTag<engine::Label>(GameScene::kTagStartMessage);
    }
    // The texts the start message shows, in order, until it is gone.
    std::vector<std::string> messageTexts() {
        std::vector<std::string> texts;
        // The message is not there yet when the run starts, so its absence ends the loop only
        // after some text has been seen. The limit of 240 frames, four seconds, stops the wait if
        // it never appears or never goes.
        for (int frame = 0; frame < 240; ++frame) {
            if (engine::Label* label = message()) {
                // A text stays up for many frames and is recorded once, when it differs from the
                // last one.
                if (texts.empty() || texts.back() != label->getString())
                    texts.push_back(label->getString());
            } else if (!texts.empty()) {
                break;
            }
            // Moves the run on by steering it, since the message outlasts what an unsteered rope
            // could be relied on to survive.
            steerStage1();
        }
        return texts;
    }
};

TEST_F(PointsTest, TargetOfThreeFillsTheGaugeShowsTheGoalLineAtTwoAndClears) {
    startWith(3, 0);
    EXPECT_EQ(gauge(), 0.f);
    EXPECT_FALSE(scoreLabel()->isVisible());

    scorePoint();
    // The percentage is cut to a whole number, not rounded: 1 of 3 gives 33, and 2 of 3 gives 66
    // rather than 67.
    EXPECT_EQ(gauge(), 33.f);
    EXPECT_FALSE(stage()->getIsShowGoalLine());
    EXPECT_TRUE(scoreLabel()->isVisible());
    EXPECT_EQ(scoreLabel()->getString(), "1");

    scorePoint();
    EXPECT_EQ(gauge(), 66.f);
    EXPECT_TRUE(stage()->getIsShowGoalLine()) << "the goal line shows when the next point clears";

    scorePoint();
    EXPECT_EQ(gauge(), 100.f);
    EXPECT_FALSE(stage()->getIsShowGoalLine());
    EXPECT_EQ(scoreLabel()->getColor(), skinAccentColors[0]) << "the goal effect tints the label";

    EXPECT_THAT(takeEffects(), ElementsAre("coin03.mp3", "coin03.mp3", "coin03.mp3"));
    EXPECT_EQ(logs->count("score is "), 3);
    EXPECT_TRUE(logs->contains("score is 1"));
    EXPECT_TRUE(logs->contains("score is 3"));

    // The clear comes 0.3 s (18 frames) after the last point.
    step(17);
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
    EXPECT_FALSE(game()->getIsGameOver());
    // Frame 17 must leave the run open and frame 18 must end it, which pins the delay exactly.
    step(1);
    EXPECT_TRUE(game()->getIsGameOver());
    EXPECT_TRUE(game()->getIsSuccess());
    EXPECT_NE(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
    const std::vector<std::string> effects = takeEffects();
    EXPECT_NE(std::find(effects.begin(), effects.end(), "SE_Star.mp3"), effects.end());
}

TEST_F(PointsTest, PointsBeyondTheTargetScheduleOneClear) {
    startWith(2, 0);
    scorePoint();
    scorePoint();
    step(5);
    scorePoint();
    EXPECT_EQ(gauge(), 100.f) << "a score above the target leaves the gauge full";
    // The third point lands while the clear is already pending. Twenty frames run past the
    // 18-frame delay counted from that point too, so a second clear would show up in the counts
    // below.
    step(20);
    const std::vector<std::string> effects = takeEffects();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "SE_Star.mp3"), 1);
    EXPECT_EQ(logs->count("total clear count"), 1);
}

TEST_F(PointsTest, BestOfFiveShowsTheBestLineAtFourChimesAtFiveAndGreysAtSix) {
    // The target of 10 stays out of reach of the six points, so no goal line or goal effect
    // interferes with those of the best.
    startWith(10, 5);
    for (int i = 0; i < 3; ++i) scorePoint();
    EXPECT_FALSE(stage()->getIsShowBestLine());
    scorePoint();
    EXPECT_TRUE(stage()->getIsShowBestLine()) << "at 4 the next point ties the best";
    takeEffects();

    // Score 5 only equals the best: it plays the chime but leaves the label white. The grey tint
    // comes at 6, the first score above it.
    scorePoint();
    EXPECT_FALSE(stage()->getIsShowBestLine());
    EXPECT_THAT(takeEffects(), ElementsAre("coin03.mp3", "SE_Best.wav"));
    EXPECT_EQ(scoreLabel()->getColor(), engine::Color3B::white());

    scorePoint();
    EXPECT_EQ(scoreLabel()->getColor(), engine::Color3B(127, 127, 127)) << "the new-best effect";
    step(20);
    EXPECT_EQ(scoreLabel()->getColor(), engine::Color3B::white())
        << "the tint goes after the effect";
    EXPECT_FLOAT_EQ(scoreLabel()->getScale(), 1.f);
}

TEST_F(PointsTest, TheGoalLineTakesPrecedenceOverTheBestLine) {
    // Target 4, best 4: at 3 the next point both clears and ties the best; only the goal line
    // shows, and once the target is reached no best effect runs.
    startWith(4, 4);
    for (int i = 0; i < 3; ++i) scorePoint();
    EXPECT_TRUE(stage()->getIsShowGoalLine());
    EXPECT_FALSE(stage()->getIsShowBestLine());
    takeEffects();
    scorePoint();
    EXPECT_THAT(takeEffects(), ElementsAre("coin03.mp3"));
}

TEST_F(PointsTest, ABestOfZeroShowsNoBestLineAndNoBestEffects) {
    startWith(10, 0);
    // Every one of these points is above the stored best of 0, yet none counts as a new best.
    for (int i = 0; i < 3; ++i) {
        scorePoint();
        EXPECT_FALSE(stage()->getIsShowBestLine());
    }
    EXPECT_THAT(takeEffects(), ElementsAre("coin03.mp3", "coin03.mp3", "coin03.mp3"));
    EXPECT_EQ(scoreLabel()->getColor(), engine::Color3B::white());
}

// The line is due one point below the best, so a best of 1 puts it at score 0, before any point.
// It still waits for the run to start, which is why the steps of startWith() are spelled out here
// with a check between them.
TEST_F(PointsTest, ABestOfOneShowsTheBestLineAtTheStart) {
    useStages({{1, 1, 10, 1}});
    PrivateUserDefault::setBestScoreWithStage(1, 1);
    ASSERT_NE(startStage(1), nullptr);
    EXPECT_FALSE(stage()->getIsShowBestLine());
    startRun();
    EXPECT_TRUE(stage()->getIsShowBestLine());
}

// The texts are the expected messages in the order they appear; a best of 0 means that none is
// stored.
struct MessageCase {
    int target;
    int best;
    std::vector<std::string> texts;
};

class StartMessageTest : public PointsTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(StartMessageTest, ShowsTheTargetAndTheBestOnlyWhenTheBestIsBelowTheTarget) {
    const MessageCase& c = GetParam();
    useStages({{1, 1, c.target, 1}});
    if (c.best > 0) PrivateUserDefault::setBestScoreWithStage(1, c.best);
    ASSERT_NE(startStage(1), nullptr);
    startRun();
    EXPECT_EQ(messageTexts(), c.texts);
    EXPECT_EQ(message(), nullptr) << "the message removes itself";
}

// The four cases go round the rule's limits with a target of 10: a best below it is shown, while
// none, an equal one and a higher one are not.
INSTANTIATE_TEST_SUITE_P(
    Bests, StartMessageTest,
    ::testing::Values(MessageCase{10, 5, {"目指せスコア\n10", "自己ベスト\n5"}},
                      MessageCase{10, 0, {"目指せスコア\n10"}},
                      MessageCase{10, 10, {"目指せスコア\n10"}},
                      MessageCase{10, 12, {"目指せスコア\n10"}}),
    [](const ::testing::TestParamInfo<MessageCase>& info) {
        // The name is built from the numbers because googletest accepts only ASCII letters, digits
        // and underscores, which the Japanese texts are not.
        return "Target" + std::to_string(info.param.target) + "Best" +
               std::to_string(info.param.best);
    });

struct HudColourCase {
    int skin;
    int stageType;
    engine::Color3B gauge;
    engine::Color3B message;
};

class HudColourTest : public PointsTest, public ::testing::WithParamInterface<HudColourCase> {};

TEST_P(HudColourTest, TheGaugeTakesTheSkinsAccentAndTheMessageStandsOutFromTheField) {
    const HudColourCase& c = GetParam();
    useStages({{1, c.stageType, 10, 1}});
    PrivateUserDefault::setUnlockedSkin(1, c.skin);
    PrivateUserDefault::setCurrentSkin(1, c.skin);
    ASSERT_NE(startStage(1), nullptr);
    // Confirms that the chosen skin is really in use, so that the colours below are not compared
    // against another skin's.
    ASSERT_EQ(game()->getSkinColorId(), c.skin);
    auto* bar = game()->getChildByTag<engine::ProgressTimer>(GameScene::kTagGoalGauge);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getSprite()->getColor(), c.gauge);
    startRun();
    // stepUntil() returns the number of frames it took, so a result below the limit means the
    // message appeared.
    ASSERT_LT(stepUntil([&] { return message() != nullptr; }, 60), 60);
    EXPECT_EQ(message()->getColor(), c.message);
}

constexpr engine::Color3B kBlack(0, 0, 0), kWhite(255, 255, 255), kRed(255, 0, 0);

// Skins 8 and 9 expect a white message on every type listed here, and the other skins a black one.
// Each pair of skin and type occurs once, which keeps the generated test names unique.
INSTANTIATE_TEST_SUITE_P(
    Skins, HudColourTest,
    ::testing::Values(HudColourCase{0, 1, kRed, kBlack},
                      HudColourCase{3, 1, engine::Color3B(51, 127, 179), kBlack},
                      HudColourCase{7, 1, engine::Color3B(102, 204, 102), kBlack},
                      HudColourCase{8, 1, kRed, kWhite}, HudColourCase{9, 1, kRed, kWhite},
                      HudColourCase{9, 7, kRed, kWhite},
                      HudColourCase{2, 10, engine::Color3B(102, 102, 204), kBlack},
                      // On the road the message starts over the first tile, painted in the
                      // skin's background colour (the rainbow's black), not over the field.
                      HudColourCase{9, 4, kRed, kWhite}, HudColourCase{8, 4, kRed, kWhite},
                      HudColourCase{0, 4, kRed, kBlack},
                      HudColourCase{4, 4, engine::Color3B(102, 204, 102), kBlack},
                      HudColourCase{1, 4, engine::Color3B(0, 0, 242), kBlack}),
    [](const ::testing::TestParamInfo<HudColourCase>& info) {
        return "Skin" + std::to_string(info.param.skin) + "Type" +
               std::to_string(info.param.stageType);
    });

TEST_F(PointsTest, TheStartMessageAppearsAfterAThirdOfASecondAndLastsTwoSeconds) {
    useStages({{1, 1, 10, 1}});
    ASSERT_NE(startStage(1), nullptr);
    tapCentre();
    // The help layer's 0.1 s fade, then the start; the message is added 0.3 s later.
    const int untilStart = stepUntil([&] { return game()->getIsGameStart(); }, 30);
    EXPECT_LE(untilStart, 8);
    const int untilMessage = stepUntil([&] { return message() != nullptr; }, 60);
    // 0.3 s at 60 frames a second is 18 frames.
    EXPECT_EQ(untilMessage, 18);
    EXPECT_EQ(message()->getOpacity(), 0);
    // Counts the frames until the message is gone: 9 to fade in, 96 held and 9 to fade out. The
    // cap of 300 ends the loop if it never goes.
    int shown = 0;
    while (message() && shown < 300) {
        steerStage1();
        ++shown;
    }
    // Fade in 0.15 s, hold 1.6 s, fade out 0.15 s: 114 frames, then it goes.
    EXPECT_NEAR(shown, 114, 2);
}

TEST_F(PointsTest, ALongScoreKeepsTheLabelWithinHalfTheScreen) {
    // The target is above the ten-digit score reached below, so the run does not clear, and it
    // still fits in a 32-bit int.
    startWith(2000000000, 0);
    engine::Label* label = scoreLabel();
    const float halfScreen = engine::Director::getInstance().getVisibleSize().width / 2.f;
    // The content size does not include the node's scale, so the two are multiplied to get the
    // width as drawn.
    auto onScreenWidth = [&] { return label->getContentSize().width * label->getScale(); };

    // Jumps close to the limit, so that one real point gives 99999999, the last score with eight
    // digits.
    game()->addScore(99999998, 0);
    scorePoint();
    ASSERT_EQ(label->getString(), "99999999");
    EXPECT_FLOAT_EQ(label->getScale(), 1.f) << "eight digits still fit";
    ASSERT_LE(onScreenWidth(), halfScreen);

    // The ninth digit, at 100000000, is the first that has to be narrowed.
    scorePoint();
    EXPECT_LT(label->getScale(), 1.f);
    EXPECT_NEAR(onScreenWidth(), halfScreen, 0.5f);

    // A tenth digit: narrowed again from the current scale, not reset to a scale that leaves the
    // label wider than half the screen.
    game()->addScore(899999999, 0);
    // 100000000 plus 899999999 is 999999999, and this point adds the tenth digit.
    scorePoint();
    ASSERT_EQ(label->getString(), "1000000000");
    EXPECT_NEAR(onScreenWidth(), halfScreen, 0.5f);
}

}  // namespace
}  // namespace runtest
