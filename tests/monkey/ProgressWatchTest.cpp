// The progress checks of the monkey catch the faults they are for, and only those.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "ProgressWatch.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/ScratchDir.h"

namespace {

using ::testing::HasSubstr;
using P = PrivateUserDefault;

// Each test gets a scratch directory and a watch with no earlier record. The helpers write
// progress straight through PrivateUserDefault, without a game running, and check() returns what
// the watch makes of it.
class ProgressWatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SettingsStore::setDataDir(dir.path());
        // The watch reports a locked stage 1, so even the emptiest valid progress needs this.
        P::setStageUnlocked(1, true);
    }
    // Runs before the members are destroyed, so the store is pointed away from `dir` while the
    // directory still exists.
    void TearDown() override { engine::SettingsStore::setDataDir(""); }

    // Stage `id` cleared `clears` times in as many runs, with the skins that earns.
    static void clear(int id, int clears) {
        // The stage's own counts are set but the totals are added to, so call this once per stage:
        // clear(1, 2) twice would leave 2 clears in the stage and 4 in the total.
        P::setStageCleared(id, true);
        P::setClearCount(id, clears);
        P::setPlayCount(id, clears);
        // Skins end at 9, so 12 clears still give skin 9.
        P::setUnlockedSkin(id, std::min(clears, 9));
        P::setStageUnlocked(id + 1, true);
        P::setTotalClearCount(P::getTotalClearCount() + clears);
        P::setTotalPlayCount(P::getTotalPlayCount() + clears);
        P::setMaxUnlockedSkin(std::max(P::getMaxUnlockedSkin(), std::min(clears, 9)));
    }
    // The vector is new on each call but the watch is not: a second call also compares with the
    // values of the first.
    std::vector<std::string> check() {
        std::vector<std::string> problems;
        watch.check(problems);
        return problems;
    }

    testsupport::ScratchDir dir;
    monkey::ProgressWatch watch;
};

TEST_F(ProgressWatchTest, ProgressThatFollowsTheRulesPasses) {
    EXPECT_THAT(check(), ::testing::IsEmpty());
    clear(1, 3);
    clear(2, 1);
    P::setCurrentSkin(1, 2);
    // Runs without a clear are allowed on stage 3, which clear(2, 1) unlocked. The total has to
    // follow: 3 + 1 + 2 = 6 runs.
    P::setPlayCount(3, 2);
    P::setTotalPlayCount(P::getTotalPlayCount() + 2);
    EXPECT_THAT(check(), ::testing::IsEmpty());
}

// `write` breaks one thing in progress that was valid until then; `reported` is a part of the line
// expected for it.
struct Fault {
    const char* name;
    std::function<void()> write;
    const char* reported;
};

TEST_F(ProgressWatchTest, EachBrokenRuleIsReported) {
    const Fault faults[] = {
        {"a skin above the clears", [] { P::setUnlockedSkin(1, 3), P::setMaxUnlockedSkin(3); },
         "skin 3 unlocked after 2 clears"},
        {"a skin outside 0..9", [] { P::setUnlockedSkin(1, 10), P::setMaxUnlockedSkin(10); },
         "outside 0..9"},
        {"a chosen skin not unlocked", [] { P::setCurrentSkin(1, 5); }, "chosen skin 5"},
        {"a stage open out of turn", [] { P::setStageUnlocked(5, true); }, "stage 5: playable"},
        {"more clears than runs", [] { P::setPlayCount(1, 1), P::setTotalPlayCount(1); },
         "2 clears in 1 finished runs"},
        {"a total that is not the sum", [] { P::setTotalClearCount(7); }, "total clears 7"},
        {"a cleared mark without clears", [] { P::setStageCleared(2, true); },
         "cleared mark 1 with 0"},
        {"fewer than 70 stages", [] { P::setTotalStages(60); }, "60 stages offered"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        testsupport::ScratchDir fresh;
        engine::SettingsStore::setDataDir(fresh.path());
        P::setStageUnlocked(1, true);
        clear(1, 2);
        // A new watch per fault has no earlier values and no dialogs noted, so the line must come
        // from the rules that hold within a single check.
        monkey::ProgressWatch freshWatch;
        fault.write();
        std::vector<std::string> problems;
        freshWatch.check(problems);
        // Contains rather than an exact list, as one fault can break several rules: skin 10 is
        // outside the range and also above the 2 clears.
        EXPECT_THAT(problems, ::testing::Contains(HasSubstr(fault.reported)));
    }
}

TEST_F(ProgressWatchTest, UnlocksByVideoPassOnceTheirDialogWasSeen) {
    clear(1, 4);
    // Every skin of stage 1 in stage 2, never cleared; stage 9 opened out of turn.
    P::setUnlockedSkin(2, 4);
    P::setStageUnlocked(9, true);
    // One line for skin 4 on stage 2 with 0 clears, one for stage 9 being playable while stage 8
    // is not cleared.
    EXPECT_THAT(check(), ::testing::SizeIs(2));

    monkey::ScreenView skinLock;
    skinLock.name = "skin lock";
    skinLock.dialogStage = 2;
    // The allowance is the highest skin at this moment, 4 from stage 1, which is just enough for
    // skin 4 on stage 2.
    watch.noteScreen(skinLock);
    monkey::ScreenView stageLock;
    stageLock.name = "stage lock";
    stageLock.dialogStage = 9;
    watch.noteScreen(stageLock);
    EXPECT_THAT(check(), ::testing::IsEmpty());
}

TEST_F(ProgressWatchTest, ProgressThatGoesBackIsReported) {
    clear(1, 3);
    EXPECT_THAT(check(), ::testing::IsEmpty());
    // Stage and totals are lowered together, so the values still agree with each other (2 clears,
    // 2 runs, skin 2). Only the comparison with the check before can notice.
    P::setClearCount(1, 2);
    P::setPlayCount(1, 2);
    P::setTotalClearCount(2);
    P::setTotalPlayCount(2);
    P::setUnlockedSkin(1, 2);
    P::setMaxUnlockedSkin(2);
    const std::vector<std::string> problems = check();
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("stage 1: clears went from 3 to 2")));
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("unlocked skin went from 3 to 2")));
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("total clears went from 3 to 2")));
}

struct FileFault {
    const char* name;
    const char* sql;  // run behind the store's back
    const char* reported;
};

TEST_F(ProgressWatchTest, AFileThatDiffersFromTheValuesInMemoryIsReported) {
    clear(1, 2);
    // A real among the values, so that the comparison as floats is exercised as well.
    P::setValue("Twinestep_Ratio", 0.1f);
    EXPECT_THAT(check(), ::testing::IsEmpty());
    const FileFault faults[] = {
        {"a value changed", "UPDATE settings SET value = 1 WHERE key = 'Twinestep_ClearCount_1'",
         "Twinestep_ClearCount_1: 2 in memory, 1 on disk"},
        {"a value lost", "DELETE FROM settings WHERE key = 'Twinestep_PlayCount_1'",
         "Twinestep_PlayCount_1: in memory only"},
        {"a value never read", "INSERT INTO settings VALUES('Twinestep_Stray', 4)",
         "Twinestep_Stray: <absent> in memory, 4 on disk"},
        {"a real changed", "UPDATE settings SET value = 0.2 WHERE key = 'Twinestep_Ratio'",
         "Twinestep_Ratio"},
    };
    for (const FileFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each fault on the store as the game left it.
        engine::SettingsStore::setDataDir(dir.path());
        // Called for its effect alone: the store must be up with the game's values before the SQL
        // below changes the file under it.
        engine::SettingsStore::getInstance();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file(engine::SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, fault.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        // checkFile reads through another connection, which sees the change only once it is
        // committed.
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        std::vector<std::string> problems;
        monkey::ProgressWatch::checkFile(problems);
        EXPECT_THAT(problems, ::testing::Contains(HasSubstr(fault.reported)));
        // Undone, so that the next fault starts from the game's values.
        EXPECT_EQ(sqlite3_exec(db, "DELETE FROM settings", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        P::setStageUnlocked(1, true);
        engine::SettingsStore::setDataDir(dir.path());
        // clear() adds to the totals it finds, so it comes after the rows are deleted and the data
        // directory is set again.
        clear(1, 2);
        P::setValue("Twinestep_Ratio", 0.1f);
    }
}

TEST_F(ProgressWatchTest, AValueThatHasNotReachedTheDiskIsReported) {
    clear(1, 2);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(engine::SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
    // Takes SQLite's write lock at once: the store's own write then fails, while checkFile can
    // still read the file.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(P::setClearCount(1, 3));
    std::vector<std::string> problems;
    monkey::ProgressWatch::checkFile(problems);
    // Both lines are expected, since checkFile goes on to compare after reporting the pending
    // values: memory has 3, the file still 2.
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("values wait in memory")));
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("3 in memory, 2 on disk")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace
