// What a finished run leaves in the settings store and reports to the host: best scores,
// clears, the next stage and skin, play counts, the total score, the ending status, leaderboard
// scores and achievements.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "game/StageLayer.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"

namespace runtest {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Plays whole runs with clearStage or loseStage, then compares the stored progress, the log and
// the result layer. Stored values are set before the run, because the run's end compares against
// them and adds to them; several runs within one test build on each other's counts.
class ProgressTest : public RunFixture {
  protected:
    // Stage 1 clears after 3 points, which keeps a clear short; the target of 20 on stage 2 leaves
    // room to lose with a few points. The base set-up runs first, and a test may replace the list
    // afterwards.
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 3, 1}, {2, 1, 20, 1}});
    }
    // Null both when no game is running and when the run has not yet produced its result layer.
    EndingLayer* ending() const {
        return game() ? game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer) : nullptr;
    }
};

// The comparison is strict: 4 against a stored 4 changes nothing, while 5 in the next test
// replaces it.
TEST_F(ProgressTest, AScoreEqualToTheBestIsNotANewBest) {
    PrivateUserDefault::setBestScoreWithStage(2, 4);
    loseStage(2, 4);
    EXPECT_FALSE(game()->getIsBest());
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(2), 4);
}

TEST_F(ProgressTest, AScoreAboveTheBestIsSavedAsTheNewBest) {
    PrivateUserDefault::setBestScoreWithStage(2, 4);
    loseStage(2, 5);
    EXPECT_TRUE(game()->getIsBest());
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(2), 5);
    EXPECT_EQ(ending()->getEndingStatus(), 1);
}

// One clear touches the stage, the counts, the next stage and the skin together. The total score
// is 3 because the stage is cleared at its target of 3.
TEST_F(ProgressTest, TheFirstClearUnlocksTheNextStageAndSkinOneAndSelectsIt) {
    ASSERT_FALSE(PrivateUserDefault::getStageUnlocked(2));
    clearStage();
    EXPECT_TRUE(PrivateUserDefault::getStageCleared(1));
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 1);
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(2));
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 1);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 1);
    EXPECT_EQ(PrivateUserDefault::getMaxUnlockedSkin(), 1);
    EXPECT_TRUE(PrivateUserDefault::getExistsNewSkin(1));
    EXPECT_TRUE(ending()->getIsNewSkin());
    EXPECT_TRUE(ending()->getIsSuccess());
    EXPECT_TRUE(logs->contains("stage 1: 1 skin is unlocked."));
    EXPECT_TRUE(logs->contains("total clear count 1"));
    EXPECT_TRUE(logs->contains("total score : 3"));

    // The next run of the stage is drawn in the new skin.
    ASSERT_NE(startStage(1), nullptr);
    // The skin is read from the store when the stage is built, so the newly selected one takes
    // effect on the next start.
    EXPECT_EQ(game()->getSkinColorId(), 1);
}

TEST_F(ProgressTest, AClearReportsItsBoardsAndAchievementsInOrder) {
    clearStage();
    // Log lines put the board or achievement kind first and the value or level second. The order
    // of the list is part of the check.
    const std::vector<std::string> expected = {
        "achievement : 2, 1",  // skin 1 unlocked
        "reportScore : 1, 1",  // one clear in all
        "reportScore : 2, 3",  // the total score
        "reportScore : 0, 1",  // the stage cleared
        "achievement : 1, 1",  // stage 1 is the first of the stage list
    };
    std::vector<std::string> reports;
    for (const std::string& line : logs->lines()) {
        // A match at position 0 means the line starts with the prefix; lines that merely contain
        // it are left out.
        if (line.rfind("achievement : ", 0) == 0 || line.rfind("reportScore : ", 0) == 0)
            reports.push_back(line);
    }
    EXPECT_EQ(reports, expected);
    const std::vector<std::string> host = takeHostCalls();
    EXPECT_THAT(host, Contains("host: reportScore(1, 1)")) << "value first, board second";
    // The total score of 3 on board 2 is the pair that proves the swapped order, since 1, 1 reads
    // the same both ways.
    EXPECT_THAT(host, Contains("host: reportScore(3, 2)"));
    EXPECT_THAT(host, Contains("host: reportAchievementWithIndex(2, 1)"));
}

TEST_F(ProgressTest, AFailedRunReportsOnlyTheTotalScore) {
    loseStage(2, 2);
    EXPECT_TRUE(logs->contains("reportScore : 2, 2"));
    // The trailing comma ends the board number, so the check rules out a report to that board
    // whatever its value.
    EXPECT_FALSE(logs->contains("reportScore : 0,"));
    EXPECT_FALSE(logs->contains("reportScore : 1,"));
    EXPECT_EQ(PrivateUserDefault::getPlayCount(2), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getClearCount(2), 0);
    EXPECT_FALSE(PrivateUserDefault::getStageUnlocked(3));
}

// Nine is the last skin. The clear count of 9 is set so that a lack of clears cannot be the reason
// nothing unlocks, and the chosen skin 4 must survive because a clear selects a skin only when it
// unlocks one.
TEST_F(ProgressTest, WithSkinNineUnlockedAClearUnlocksNothing) {
    PrivateUserDefault::setUnlockedSkin(1, 9);
    PrivateUserDefault::setClearCount(1, 9);
    PrivateUserDefault::setCurrentSkin(1, 4);
    clearStage();
    EXPECT_FALSE(ending()->getIsNewSkin());
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 9);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 4);
    EXPECT_FALSE(logs->contains("skin is unlocked"));
}

// The next skin needs as many clears as its number. Starting from 2, this clear makes 3, short of
// the 6 that skin 6 asks for; with the count set to 5, the next clear makes 6 and unlocks it.
TEST_F(ProgressTest, ASkinRaisedByTheLockDialogWaitsForEnoughClears) {
    PrivateUserDefault::setUnlockedSkin(1, 5);
    PrivateUserDefault::setMaxUnlockedSkin(5);
    PrivateUserDefault::setClearCount(1, 2);
    clearStage();
    EXPECT_FALSE(ending()->getIsNewSkin()) << "skin 6 needs 6 clears";
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 5);

    PrivateUserDefault::setClearCount(1, 5);
    clearStage();
    EXPECT_TRUE(ending()->getIsNewSkin());
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 6);
    EXPECT_EQ(PrivateUserDefault::getMaxUnlockedSkin(), 6);
    EXPECT_TRUE(logs->contains("stage 1: 6 skin is unlocked."));
}

TEST_F(ProgressTest, TheFifthFinishedRunAsksForAReviewOnce) {
    // Against a best of 50, a score of 10 is neither a new best nor low enough for status 2, so
    // the first four runs end with status 0 and the change to 3 comes from the run count.
    PrivateUserDefault::setBestScoreWithStage(2, 50);
    for (int run = 1; run <= 4; ++run) {
        loseStage(2, 10);
        EXPECT_EQ(ending()->getEndingStatus(), 0) << "run " << run;
    }
    EXPECT_FALSE(PrivateUserDefault::getIsReviewDone());
    loseStage(2, 10);
    EXPECT_EQ(ending()->getEndingStatus(), 3);
    EXPECT_TRUE(PrivateUserDefault::getIsReviewDone());
    // The sixth run falls back to 0 because the stored flag marks the prompt as already used.
    loseStage(2, 10);
    EXPECT_EQ(ending()->getEndingStatus(), 0);
}

struct StatusCase {
    int best;
    int points;
    // 0 is an ordinary run, 1 a good score or a new best, 2 a low score, 3 the review prompt.
    int status;
    // Whether this run is the first past the review moment (the fifth finished run, the prompt
    // not yet offered); otherwise the prompt was offered long ago.
    bool reviewDue = false;
};

class EndingStatusTest : public ProgressTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(EndingStatusTest, FollowsTheScoreAndTheBest) {
    const StatusCase& c = GetParam();
    if (c.reviewDue) {
        // Four finished runs are stored, so the one played below is the fifth.
        PrivateUserDefault::setTotalPlayCount(4);
    } else {
        PrivateUserDefault::setIsReviewDone(true);
    }
    PrivateUserDefault::setBestScoreWithStage(2, c.best);
    // Cases score up to 25 points, which would clear the usual target of 20; 50 keeps them losing.
    useStages({{1, 1, 3, 1}, {2, 1, 50, 1}});
    loseStage(2, c.points);
    EXPECT_EQ(ending()->getEndingStatus(), c.status);
    if (c.reviewDue) {
        // A due prompt that gives way to status 1 must leave the flag unset, so a later run can
        // still offer it.
        EXPECT_EQ(PrivateUserDefault::getIsReviewDone(), c.status == 3)
            << "the one review prompt is kept for a run that is neither good nor a new best";
    }
}

// With a best of 40 the edges are 25 against 24 for a good score and 5 against 4 for a low one. A
// new best counts as good however small, as 4 over 3 shows. When the review is due it replaces
// statuses 0 and 2, but not 1.
INSTANTIATE_TEST_SUITE_P(Runs, EndingStatusTest,
                         ::testing::Values(StatusCase{40, 25, 1}, StatusCase{40, 24, 0},
                                           StatusCase{40, 5, 0}, StatusCase{40, 4, 2},
                                           StatusCase{40, 0, 2}, StatusCase{3, 4, 1},
                                           StatusCase{40, 25, 1, true}, StatusCase{3, 4, 1, true},
                                           StatusCase{40, 10, 3, true}, StatusCase{40, 2, 3, true}),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             // The suffix is needed for uniqueness: 40 with 25 and 3 with 4 each
                             // appear with and without the review due.
                             return "Best" + std::to_string(info.param.best) + "Score" +
                                    std::to_string(info.param.points) +
                                    (info.param.reviewDue ? "ReviewDue" : "");
                         });

// 195 + 6 = 201 passes 200, which is level 2. The next run makes 202, crosses nothing new and
// still reports level 2.
TEST_F(ProgressTest, TheTotalScoreAchievementReportsTheHighestThresholdReached) {
    PrivateUserDefault::setTotalScore(195);
    useStages({{1, 1, 3, 1}, {2, 1, 50, 1}});
    loseStage(2, 6);
    EXPECT_TRUE(logs->contains("total score : 201"));
    EXPECT_TRUE(logs->contains("achievement : 5, 2"));
    logs->clear();
    loseStage(2, 1);
    EXPECT_TRUE(logs->contains("achievement : 5, 2")) << "reported again after every run";
}

// The count goes from 8 to 9, which reports nothing, and then to 10, which matches the first
// level.
TEST_F(ProgressTest, ThePlayCountAchievementComesAtTheTenthRun) {
    PrivateUserDefault::setTotalPlayCount(8);
    loseStage(2, 0);
    EXPECT_FALSE(logs->contains("achievement : 3,"));
    loseStage(2, 0);
    EXPECT_TRUE(logs->contains("achievement : 3, 1"));
}

// One input to an achievement check and the level it should report.
struct ThresholdCase {
    int value;
    int level;  // 0: nothing reported
};

// Calls the checks directly on a built stage, without playing a run. Clearing the log after the
// start leaves no earlier report for reportedLevel to find.
class AchievementTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NE(startStage(1), nullptr);
        logs->clear();
    }
    // Returns the number after the prefix in the first matching line: for kind 5, "achievement :
    // 5, 2" gives 2. No match gives 0, the same value the tables use for nothing reported. Since
    // the first match wins, the log must be cleared between cases.
    int reportedLevel(int kind) const {
        const std::string prefix = "achievement : " + std::to_string(kind) + ", ";
        for (const std::string& line : logs->lines()) {
            if (line.rfind(prefix, 0) == 0) return std::stoi(line.substr(prefix.size()));
        }
        return 0;
    }
};

// Stages are matched exactly: 70 reports level 9 and 71 reports nothing. The return value tells
// whether a report was made.
TEST_F(AchievementTest, StageClearsMatchTheirList) {
    const ThresholdCase cases[] = {{1, 1}, {2, 0}, {5, 2}, {10, 3}, {70, 9}, {71, 0}, {100, 10}};
    for (const ThresholdCase& c : cases) {
        logs->clear();
        EXPECT_EQ(game()->checkAchievementWithStage(c.value), c.level != 0) << c.value;
        EXPECT_EQ(reportedLevel(1), c.level) << c.value;
    }
}

// Counts grow by one per run, so an exact match reports each level once as it is passed; 11
// reports nothing.
TEST_F(AchievementTest, PlayAndClearCountsMatchTenFiftyAndAHundred) {
    const ThresholdCase cases[] = {{9, 0}, {10, 1}, {11, 0}, {50, 2}, {100, 3}, {101, 0}};
    for (const ThresholdCase& c : cases) {
        logs->clear();
        game()->checkAchievementWithPlayCount(c.value);
        EXPECT_EQ(reportedLevel(3), c.level) << c.value;
        // Keeps the play-count report out of the clear-count check that uses the same value.
        logs->clear();
        game()->checkAchievementWithClearCount(c.value);
        EXPECT_EQ(reportedLevel(4), c.level) << c.value;
    }
}

// A score can jump over a threshold, so the rule here is the highest one reached, not equality:
// 199 gives level 1, 200 gives level 2, and anything from 1000 up stays at 4.
TEST_F(AchievementTest, TheTotalScoreTakesTheHighestThresholdNotAboveIt) {
    const ThresholdCase cases[] = {{99, 0},  {100, 1}, {199, 1},  {200, 2},  {499, 2},
                                   {500, 3}, {999, 3}, {1000, 4}, {50000, 4}};
    for (const ThresholdCase& c : cases) {
        logs->clear();
        EXPECT_EQ(game()->checkAchievementWithTotalScore(c.value), c.level != 0) << c.value;
        EXPECT_EQ(reportedLevel(5), c.level) << c.value;
    }
}

// The level is the skin's own number. Skin 0 and the out-of-range 10 report nothing.
TEST_F(AchievementTest, SkinsOneToNineReportTheirId) {
    const ThresholdCase cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 0}};
    for (const ThresholdCase& c : cases) {
        logs->clear();
        game()->checkAchievementWithSkin(c.value);
        EXPECT_EQ(reportedLevel(2), c.level) << c.value;
    }
}

}  // namespace
}  // namespace runtest
