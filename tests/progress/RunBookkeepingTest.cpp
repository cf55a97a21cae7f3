// What the end of a run leaves in the saved progress and reports to the host, for progress as a
// player can have it (and as a damaged file can): one run ended and finished over a scratch store,
// the store read back from the disk by a second reader.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "progress/RunBookkeeping.h"
#include "progress/SavedRange.h"
#include "support/ScratchDir.h"

using engine::SettingsStore;

namespace {

// A stored item by its name without the prefix ("ClearCount_1"); bools are 0 or 1.
struct Item {
    const char* name;
    int value;
};
// Marks an item whose key must not be on disk. It is also the fallback when reading, so a key that
// is missing by mistake differs from every real expected value.
constexpr int kAbsent = INT_MIN;

// Stands in for the host and turns each report into a line of text, so a test can compare content
// and order in one go. "board 2 = 4" is the value 4 sent to board 2, and "achievement 2.1" is kind
// 2 at level 1.
class RecordedReports : public RunReports {
  public:
    void reportScore(int board, int value) override {
        calls.push_back("board " + std::to_string(board) + " = " + std::to_string(value));
    }
    void reportAchievement(int kind, int level) override {
        calls.push_back("achievement " + std::to_string(kind) + "." + std::to_string(level));
    }
    // Both kinds of report share one list, so their order relative to each other is kept.
    std::vector<std::string> calls;
};

class RunBookkeepingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsStore::setDataDir(dir_.path());
        // This record is reached through a static call and is not part of the fixture, so it would
        // carry over from one test to the next. It is cleared so that log lines expected here do
        // not depend on which tests ran before.
        SavedRange::forgetLoggedItems();
    }
    void TearDown() override { SettingsStore::setDataDir(""); }

    // Goes through the int overload for every item, flags included, and does no range check. That
    // is how a case can plant values no setter call of the game would produce, such as a total
    // score of -50.
    static void store(const std::vector<Item>& items) {
        for (const Item& item : items)
            PrivateUserDefault::setValue(PrivateUserDefault::getKeyName(item.name), item.value);
    }
    // A second, independent reader of the same file: what it sees is on disk.
    std::unique_ptr<SettingsStore> readFromDisk() const {
        auto disk = std::make_unique<SettingsStore>();
        disk->open(dir_.file(SettingsStore::kFileName));
        return disk;
    }
    // Checks only the items named, so a case lists what matters to it and says nothing about the
    // rest. To claim that something was not written, a case has to name it with kAbsent.
    void expectOnDisk(const std::vector<Item>& items) const {
        // Opened once per call, after the writes under test, so all items are read from the same
        // state of the file.
        std::unique_ptr<SettingsStore> disk = readFromDisk();
        for (const Item& item : items) {
            const std::string key = PrivateUserDefault::getKeyName(item.name);
            if (item.value == kAbsent) {
                EXPECT_FALSE(disk->hasKey(key)) << item.name;
            } else {
                EXPECT_EQ(disk->getInt(key, kAbsent), item.value) << item.name;
            }
        }
    }

    // Members are built in the order written and destroyed in reverse. reports_ has to stay above
    // bookkeeping_, which is given a reference to it.
    testsupport::ScratchDir dir_;
    engine::LogCapture logs_{true};
    RecordedReports reports_;
    RunBookkeeping bookkeeping_{reports_};
};

// One row of the table: the saved items before the run, the run itself, and what must come out. An
// item that "before" leaves out is truly absent from the store, so the run meets its default.
struct RunCase {
    const char* label;
    // Items are planted as they stand, even when they do not fit together: a case may have nine
    // clears of a stage and no total clear count.
    std::vector<Item> before;
    // Stage id, score, and whether the stage was cleared: {2, 5, false} is a death in stage 2 with
    // a score of 5.
    RunResult run;
    // Expected from recordEnd. A tie is no best: with 4 saved, a score of 4 gives false and 5
    // gives true.
    bool isBest;
    // Expected from recordEnd. A clear opens the next skin only when the stage's clears, this one
    // included, reach that skin's number. With skin 5 open, going from 2 to 3 clears opens
    // nothing, while going from 5 to 6 opens skin 6. Skin 9 is the last, so nothing opens after
    // it.
    bool isNewSkin;
    // Expected from recordFinish. Without a new best, the scores 0, 3 and 4 are weak, 5 to 20
    // ordinary, and 25 and 30 good; a new best is good even at 3. The fifth finished run asks for
    // a review instead, if it is ordinary and none was asked before.
    int status;
    // Only the items worth checking for this case; others may have changed too.
    std::vector<Item> after;
    // The complete list in order, so an extra report fails as well. Board 0 gets the id of a
    // cleared stage, board 1 the total clears and board 2 the total score, not the score of the
    // run: 190 saved plus a run of 15 sends 205.
    std::vector<std::string> reports;
    // Log lines the run must write.
    std::vector<std::string> logs;
};

// Lets the test framework print a failing case by its label instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RunCase& c) {
    return out << c.label;
}

// Counters saturate: a total score of INT_MAX - 1 plus 5 stays at INT_MAX instead of wrapping to a
// negative number. Negative saved counts are taken as 0 before adding, so -50 plus a run of 4
// leaves 4, and -7 finished runs become 1. An unlocked skin of 42 is logged and left on disk as it
// is, and no further skin opens. Clearing stage n opens stage n + 1, except after stage 10000, the
// last id. The highest skin of any stage only rises: opening skin 4 leaves a saved 6 alone.
const RunCase kRuns[] = {
    {"the first clear of a stage",
     {},
     {1, 3, true},
     true,
     true,
     RunBookkeeping::kGoodRun,
     {{"ScoreWithStage1", 3},
      {"StageCleared_1", 1},
      {"ClearCount_1", 1},
      {"TotalClearCount", 1},
      {"StageUnlocked_2", 1},
      {"UnlockedSkin_1", 1},
      {"CurrentSkin_1", 1},
      {"MaxUnlockedSkin", 1},
      {"ExistsNewSkin_1", 1},
      {"PlayCount_1", 1},
      {"TotalPlayCount", 1},
      {"TotalScore", 3}},
     {"achievement 2.1", "board 1 = 1", "board 2 = 3", "board 0 = 1", "achievement 1.1"},
     {"stage 1: 1 skin is unlocked.", "total clear count 1", "total score : 3",
      "reportScore : 1, 1", "achievement : 2, 1"}},
    {"a death with the best tied",
     {{"ScoreWithStage2", 4}},
     {2, 4, false},
     false,
     false,
     RunBookkeeping::kWeakRun,
     {{"ScoreWithStage2", 4},
      {"PlayCount_2", 1},
      {"TotalPlayCount", 1},
      {"TotalScore", 4},
      {"ClearCount_2", kAbsent},
      {"StageCleared_2", kAbsent},
      {"StageUnlocked_3", kAbsent},
      {"TotalClearCount", kAbsent}},
     {"board 2 = 4"},
     {"total score : 4"}},
    {"a death above the best",
     {{"ScoreWithStage2", 4}},
     {2, 5, false},
     true,
     false,
     RunBookkeeping::kGoodRun,
     {{"ScoreWithStage2", 5}},
     {"board 2 = 5"},
     {}},
    {"a clear of a later stage already open, with its clears counted",
     {{"ScoreWithStage7", 40},
      {"StageCleared_7", 1},
      {"ClearCount_7", 3},
      {"TotalClearCount", 12},
      {"StageUnlocked_8", 1},
      {"UnlockedSkin_7", 3},
      {"MaxUnlockedSkin", 6},
      {"CurrentSkin_7", 2}},
     {7, 20, true},
     false,
     true,
     RunBookkeeping::kOrdinaryRun,
     {{"ScoreWithStage7", 40},
      {"ClearCount_7", 4},
      {"TotalClearCount", 13},
      {"UnlockedSkin_7", 4},
      {"MaxUnlockedSkin", 6},
      {"CurrentSkin_7", 4}},
     {"achievement 2.4", "board 1 = 13", "board 2 = 20", "board 0 = 7"},
     {"stage 7: 4 skin is unlocked."}},
    {"a clear with skin 9 unlocked",
     {{"UnlockedSkin_1", 9}, {"ClearCount_1", 9}, {"CurrentSkin_1", 4}, {"ScoreWithStage1", 9}},
     {1, 3, true},
     false,
     false,
     RunBookkeeping::kWeakRun,
     {{"UnlockedSkin_1", 9},
      {"CurrentSkin_1", 4},
      {"ClearCount_1", 10},
      {"ExistsNewSkin_1", kAbsent}},
     {"board 1 = 1", "board 2 = 3", "board 0 = 1", "achievement 1.1"},
     {}},
    {"a skin raised by the lock dialog waits for enough clears",
     {{"UnlockedSkin_1", 5}, {"MaxUnlockedSkin", 5}, {"ClearCount_1", 2}, {"ScoreWithStage1", 9}},
     {1, 3, true},
     false,
     false,
     RunBookkeeping::kWeakRun,
     {{"UnlockedSkin_1", 5}, {"ClearCount_1", 3}},
     {"board 1 = 1", "board 2 = 3", "board 0 = 1", "achievement 1.1"},
     {}},
    {"the clear that brings the clears to the next skin",
     {{"UnlockedSkin_1", 5}, {"MaxUnlockedSkin", 5}, {"ClearCount_1", 5}, {"ScoreWithStage1", 9}},
     {1, 3, true},
     false,
     true,
     RunBookkeeping::kWeakRun,
     {{"UnlockedSkin_1", 6}, {"MaxUnlockedSkin", 6}, {"CurrentSkin_1", 6}, {"ExistsNewSkin_1", 1}},
     {"achievement 2.6", "board 1 = 1", "board 2 = 3", "board 0 = 1", "achievement 1.1"},
     {}},
    {"the fifth finished run, neither good nor a best, asks for a review",
     {{"TotalPlayCount", 4}, {"ScoreWithStage2", 20}},
     {2, 10, false},
     false,
     false,
     RunBookkeeping::kAskForReview,
     {{"TotalPlayCount", 5}, {"IsReviewDone", 1}},
     {"board 2 = 10"},
     {}},
    {"a review asked once is not asked again",
     {{"TotalPlayCount", 5}, {"ScoreWithStage2", 20}, {"IsReviewDone", 1}},
     {2, 10, false},
     false,
     false,
     RunBookkeeping::kOrdinaryRun,
     {{"IsReviewDone", 1}},
     {"board 2 = 10"},
     {}},
    {"a good run is not the review's moment",
     {{"TotalPlayCount", 4}, {"ScoreWithStage2", 90}},
     {2, 25, false},
     false,
     false,
     RunBookkeeping::kGoodRun,
     {{"IsReviewDone", kAbsent}},
     {"board 2 = 25"},
     {}},
    {"a new best is not the review's moment",
     {{"TotalPlayCount", 4}, {"ScoreWithStage2", 3}},
     {2, 6, false},
     true,
     false,
     RunBookkeeping::kGoodRun,
     {{"IsReviewDone", kAbsent}},
     {"board 2 = 6"},
     {}},
    {"the fourth finished run does not ask",
     {{"TotalPlayCount", 3}, {"ScoreWithStage2", 20}},
     {2, 5, false},
     false,
     false,
     RunBookkeeping::kOrdinaryRun,
     {{"IsReviewDone", kAbsent}},
     {"board 2 = 5"},
     {}},
    {"the tenth finished run",
     {{"TotalPlayCount", 9}, {"IsReviewDone", 1}, {"ScoreWithStage2", 20}},
     {2, 0, false},
     false,
     false,
     RunBookkeeping::kWeakRun,
     {{"TotalPlayCount", 10}},
     {"achievement 3.1", "board 2 = 0"},
     {}},
    {"the fiftieth clear, of stage 100",
     {{"TotalClearCount", 49}, {"ScoreWithStage100", 90}, {"IsReviewDone", 1}},
     {100, 30, true},
     false,
     true,
     RunBookkeeping::kGoodRun,
     {{"TotalClearCount", 50}, {"StageUnlocked_101", 1}},
     {"achievement 2.1", "board 1 = 50", "achievement 4.2", "board 2 = 30", "board 0 = 100",
      "achievement 1.10"},
     {}},
    {"a total score crossing 200",
     {{"TotalScore", 190}, {"ScoreWithStage2", 90}},
     {2, 15, false},
     false,
     false,
     RunBookkeeping::kOrdinaryRun,
     {{"TotalScore", 205}},
     {"board 2 = 205", "achievement 5.2"},
     {"total score : 205"}},
    {"a total score of 99 earns nothing",
     {{"TotalScore", 90}, {"ScoreWithStage2", 90}},
     {2, 9, false},
     false,
     false,
     RunBookkeeping::kOrdinaryRun,
     {{"TotalScore", 99}},
     {"board 2 = 99"},
     {}},
    {"counters at the top stay there",
     {{"TotalScore", INT_MAX - 1},
      {"TotalPlayCount", INT_MAX},
      {"PlayCount_3", INT_MAX},
      {"ClearCount_3", INT_MAX},
      {"TotalClearCount", INT_MAX},
      {"UnlockedSkin_3", 9},
      {"IsReviewDone", 1},
      {"ScoreWithStage3", 90}},
     {3, 5, true},
     false,
     false,
     RunBookkeeping::kOrdinaryRun,
     {{"TotalScore", INT_MAX},
      {"TotalPlayCount", INT_MAX},
      {"PlayCount_3", INT_MAX},
      {"ClearCount_3", INT_MAX},
      {"TotalClearCount", INT_MAX}},
     {"board 1 = 2147483647", "board 2 = 2147483647", "achievement 5.4", "board 0 = 3"},
     {}},
    {"damaged counts are taken as their range allows",
     {{"TotalScore", -50},
      {"TotalPlayCount", -7},
      {"ClearCount_2", -3},
      {"UnlockedSkin_2", 42},
      {"ScoreWithStage2", -1}},
     {2, 4, true},
     true,
     false,
     RunBookkeeping::kGoodRun,
     {{"TotalScore", 4},
      {"TotalPlayCount", 1},
      {"ClearCount_2", 1},
      {"UnlockedSkin_2", 42},
      {"ScoreWithStage2", 4}},
     {"board 1 = 1", "board 2 = 4", "board 0 = 2"},
     {"TotalScore is -50", "UnlockedSkin_2 is 42"}},
    {"the last stage of the list has no next stage to open",
     {{"ScoreWithStage10000", 90}, {"IsReviewDone", 1}},
     {SavedRange::kLastStageId, 30, true},
     false,
     true,
     RunBookkeeping::kGoodRun,
     {{"StageCleared_10000", 1}, {"StageUnlocked_10001", kAbsent}},
     {"achievement 2.1", "board 1 = 1", "board 2 = 30", "board 0 = 10000"},
     {}},
};

class RunBookkeepingRunTest : public RunBookkeepingTest,
                              public ::testing::WithParamInterface<RunCase> {};

// Plays one run through both calls in the order a game makes them: recordEnd at the death or
// clear, then recordFinish, which needs the isBest that recordEnd returned.
TEST_P(RunBookkeepingRunTest, LeavesItsProgressAndReports) {
    const RunCase& c = GetParam();
    store(c.before);
    // Planting the items may log lines of its own; they must not satisfy the expected ones.
    logs_.clear();

    // Has to come first: it compares the score with the saved best and then replaces that best, so
    // asking again afterwards would find a tie.
    const RunEnd end = bookkeeping_.recordEnd(c.run);
    const int status = bookkeeping_.recordFinish(c.run, end.isBest);

    EXPECT_EQ(end.isBest, c.isBest);
    EXPECT_EQ(end.isNewSkin, c.isNewSkin);
    EXPECT_EQ(status, c.status);
    expectOnDisk(c.after);
    EXPECT_EQ(reports_.calls, c.reports);
    // Only looks for the listed lines; the run may log others as well.
    for (const std::string& line : c.logs) EXPECT_TRUE(logs_.contains(line)) << line;
}

// Cases are numbered from 0 in the test names, in table order, so inserting a row shifts the names
// of those after it.
INSTANTIATE_TEST_SUITE_P(Runs, RunBookkeepingRunTest, ::testing::ValuesIn(kRuns));

// A run revived once: its first death beat the best, its last did not beat that.
TEST_F(RunBookkeepingTest, ARevivedRunIsCountedOnceAndKeepsItsBest) {
    store({{"ScoreWithStage2", 4}});
    // 6 beats the saved 4 and becomes the best at once, so the second end with 6 is only a tie.
    const RunEnd first = bookkeeping_.recordEnd({2, 6, false});
    const RunEnd last = bookkeeping_.recordEnd({2, 6, false});
    EXPECT_TRUE(first.isBest);
    EXPECT_FALSE(last.isBest);
    // The caller has to remember that one of the ends was a best and pass true here. Passing
    // last.isBest would lose it, and a score of 6 without a best is just an ordinary run.
    EXPECT_EQ(bookkeeping_.recordFinish({2, 6, false}, true), RunBookkeeping::kGoodRun);
    // Two ends but one finish: the play count and the total score grow in recordFinish, so they
    // are counted once, as 1 and 6.
    expectOnDisk({{"ScoreWithStage2", 6}, {"PlayCount_2", 1}, {"TotalScore", 6}});
}

// A skin choice for stage 1, with the saved items before and after it. A refused choice has to
// leave the items as they were.
struct SkinCase {
    const char* label;
    std::vector<Item> before;
    // Picks the method under test: chooseSkin or unlockSkinsEarnedElsewhere.
    enum { Choose, UnlockFromLockDialog } action;
    int skinId;
    // The return value expected from that method.
    bool taken;
    std::vector<Item> after;
    // The line a refusal must log, or nullptr where the case expects no particular line.
    const char* log;
};

std::ostream& operator<<(std::ostream& out, const SkinCase& c) {
    return out << c.label;
}

// Choosing accepts skin 0 up to the highest one open in the stage: with 3 open, 2 is taken and 4
// refused. The lock dialog accepts a skin above the stage's own highest and up to the highest of
// any stage, and then opens all of those at once: with 1 open here and 6 elsewhere, asking for 4
// leaves the stage at 6. Asking for 7 is refused because no stage has it.
const SkinCase kSkinChoices[] = {
    {"an unlocked skin is chosen",
     {{"UnlockedSkin_1", 3}, {"CurrentSkin_1", 3}},
     SkinCase::Choose,
     2,
     true,
     {{"CurrentSkin_1", 2}},
     nullptr},
    {"the plain skin is always there",
     {{"CurrentSkin_1", 3}},
     SkinCase::Choose,
     0,
     true,
     {{"CurrentSkin_1", 0}},
     nullptr},
    {"a locked skin is refused",
     {{"UnlockedSkin_1", 3}, {"CurrentSkin_1", 1}},
     SkinCase::Choose,
     4,
     false,
     {{"CurrentSkin_1", 1}},
     "something wrong: skin 4 has not been unlocked yet in stage 1"},
    {"a skin below zero is refused",
     {{"CurrentSkin_1", 1}},
     SkinCase::Choose,
     -1,
     false,
     {{"CurrentSkin_1", 1}},
     "something wrong: skin -1 does not exist"},
    {"the lock dialog opens every skin earned elsewhere",
     {{"UnlockedSkin_1", 1}, {"MaxUnlockedSkin", 6}},
     SkinCase::UnlockFromLockDialog,
     4,
     true,
     {{"UnlockedSkin_1", 6}, {"MaxUnlockedSkin", 6}},
     nullptr},
    {"the lock dialog opens the highest skin earned elsewhere",
     {{"UnlockedSkin_1", 2}, {"MaxUnlockedSkin", 6}},
     SkinCase::UnlockFromLockDialog,
     6,
     true,
     {{"UnlockedSkin_1", 6}},
     nullptr},
    {"the lock dialog refuses a skin already open",
     {{"UnlockedSkin_1", 4}, {"MaxUnlockedSkin", 6}},
     SkinCase::UnlockFromLockDialog,
     4,
     false,
     {{"UnlockedSkin_1", 4}},
     "something wrong: skin 4 has been already unlocked in stage 1"},
    {"the lock dialog refuses a skin no stage has",
     {{"UnlockedSkin_1", 1}, {"MaxUnlockedSkin", 6}},
     SkinCase::UnlockFromLockDialog,
     7,
     false,
     {{"UnlockedSkin_1", 1}},
     "something wrong: skin 7 has not been unlocked yet in any stages"},
};

class RunBookkeepingSkinTest : public RunBookkeepingTest,
                               public ::testing::WithParamInterface<SkinCase> {};

TEST_P(RunBookkeepingSkinTest, TakesOrRefusesTheChoice) {
    const SkinCase& c = GetParam();
    store(c.before);
    logs_.clear();
    const bool taken = c.action == SkinCase::Choose
                           ? bookkeeping_.chooseSkin(1, c.skinId)
                           : bookkeeping_.unlockSkinsEarnedElsewhere(1, c.skinId);
    EXPECT_EQ(taken, c.taken);
    expectOnDisk(c.after);
    // Guards the nullptr of the accepted cases, which contains could not be given as text.
    if (c.log) {
        EXPECT_TRUE(logs_.contains(c.log)) << c.log;
    }
    // Choosing or opening a skin is a local matter: the host hears of neither, not even as an
    // achievement.
    EXPECT_TRUE(reports_.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, RunBookkeepingSkinTest, ::testing::ValuesIn(kSkinChoices));

// Each achievement check on its own, at and around its thresholds.
struct Threshold {
    // The order matters: the value is used as an index into the kinds array of the test below.
    enum Check { Stage, Skin, PlayCount, ClearCount, TotalScore } check;
    int value;
    // 0: nothing reported.
    int level;
};

// Stage, play and clear counts earn something only on the exact number: 100 plays give level 3 and
// 101 give nothing. The total score can jump past a threshold in one run, so it is matched by
// range instead: 499 still gives level 2, 500 gives 3, and everything from 1000 up to at least
// 5000 gives 4.
const Threshold kThresholds[] = {
    {Threshold::Stage, 1, 1},         {Threshold::Stage, 2, 0},
    {Threshold::Stage, 5, 2},         {Threshold::Stage, 70, 9},
    {Threshold::Stage, 71, 0},        {Threshold::Stage, 100, 10},
    {Threshold::Skin, 0, 0},          {Threshold::Skin, 1, 1},
    {Threshold::Skin, 9, 9},          {Threshold::Skin, 10, 0},
    {Threshold::PlayCount, 9, 0},     {Threshold::PlayCount, 10, 1},
    {Threshold::PlayCount, 50, 2},    {Threshold::PlayCount, 100, 3},
    {Threshold::PlayCount, 101, 0},   {Threshold::ClearCount, 10, 1},
    {Threshold::ClearCount, 11, 0},   {Threshold::ClearCount, 100, 3},
    {Threshold::TotalScore, 99, 0},   {Threshold::TotalScore, 100, 1},
    {Threshold::TotalScore, 499, 2},  {Threshold::TotalScore, 500, 3},
    {Threshold::TotalScore, 1000, 4}, {Threshold::TotalScore, 5000, 4},
};

TEST_F(RunBookkeepingTest, EachAchievementIsReportedAtItsThresholds) {
    // Achievement kinds start at 1 while the enum starts at 0: Stage maps to kind 1, TotalScore to
    // kind 5.
    const int kinds[] = {1, 2, 3, 4, 5};
    for (const Threshold& t : kThresholds) {
        // One recorder serves the whole loop, so the reports of the previous row have to go first.
        reports_.calls.clear();
        bool reported = false;
        switch (t.check) {
            case Threshold::Stage:
                reported = bookkeeping_.checkAchievementWithStage(t.value);
                break;
            case Threshold::Skin:
                reported = bookkeeping_.checkAchievementWithSkin(t.value);
                break;
            case Threshold::PlayCount:
                reported = bookkeeping_.checkAchievementWithPlayCount(t.value);
                break;
            case Threshold::ClearCount:
                reported = bookkeeping_.checkAchievementWithClearCount(t.value);
                break;
            case Threshold::TotalScore:
                reported = bookkeeping_.checkAchievementWithTotalScore(t.value);
                break;
        }
        const std::vector<std::string> expected =
            t.level == 0
                ? std::vector<std::string>{}
                : std::vector<std::string>{"achievement " + std::to_string(kinds[t.check]) + "." +
                                           std::to_string(t.level)};
        // The return value has to agree with what was sent: true exactly when a report went out.
        EXPECT_EQ(reported, t.level != 0) << "check " << t.check << " of " << t.value;
        EXPECT_EQ(reports_.calls, expected) << "check " << t.check << " of " << t.value;
    }
}

}  // namespace
