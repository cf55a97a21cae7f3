// Each saved-progress item, changed by a game that could not read its store (another program
// held it locked) and merged once the store can be read: counts add what the run added, highs
// keep the higher, choices and switches take the run's value. Every item's stored value and the
// run's value are picked so that any other rule would leave something else on disk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/GameFixture.h"
#include "support/LockedStore.h"
#include "support/ScopedEnvironment.h"

using engine::SettingsStore;
using P = PrivateUserDefault;

namespace {

struct ItemCase {
    const char* key;
    int stored;                    // on disk, behind the other program's lock
    std::function<void()> runSet;  // what the run stores meanwhile (it read the defaults)
    int expected;                  // on disk once the lock goes
};

// Counts: the run counted 2 (from 0), on top of 57. Highs: the stored is higher than the run's.
// Choices and switches: the run's value, lower than the stored one.
const std::vector<ItemCase>& items() {
    static const std::vector<ItemCase> cases = {
        {"Twinestep_LaunchCount", 57, [] { P::setLaunchCount(2); }, 59},
        {"Twinestep_TotalScore", 57, [] { P::setTotalScore(2); }, 59},
        {"Twinestep_PlayCount_3", 57, [] { P::setPlayCount(3, 2); }, 59},
        {"Twinestep_TotalPlayCount", 57, [] { P::setTotalPlayCount(2); }, 59},
        {"Twinestep_ClearCount_3", 57, [] { P::setClearCount(3, 2); }, 59},
        {"Twinestep_TotalClearCount", 57, [] { P::setTotalClearCount(2); }, 59},
        {"Twinestep_ScoreWithStage3", 80, [] { P::setBestScoreWithStage(3, 15); }, 80},
        {"Twinestep_UnlockedSkin_3", 6, [] { P::setUnlockedSkin(3, 1); }, 6},
        {"Twinestep_MaxUnlockedSkin", 6, [] { P::setMaxUnlockedSkin(1); }, 6},
        {"Twinestep_TotalStages", 80, [] { P::setTotalStages(70); }, 80},
        {"Twinestep_CurrentStage", 12, [] { P::setCurrentStage(4); }, 4},
        {"Twinestep_CurrentSkin_3", 5, [] { P::setCurrentSkin(3, 2); }, 2},
        {"Twinestep_Sound", 1, [] { P::setSound(false); }, 0},
        {"Twinestep_IsPauseBG", 1, [] { P::setIsPauseInBG(false); }, 0},
        {"Twinestep_ExistsNewSkin_3", 1, [] { P::setExistsNewSkin(3, false); }, 0},
        {"Twinestep_InitialLaunch", 1, [] { P::setInitialLaunch(false); }, 0},
    };
    return cases;
}

class ProgressMergeRulesTest : public testsupport::GameFixture {
  protected:
    std::string storePath() const { return dataDir.file(SettingsStore::kFileName); }
};

TEST_F(ProgressMergeRulesTest, EveryItemMergesByItsOwnRule) {
    testsupport::StoredInts stored;
    for (const ItemCase& c : items()) stored.emplace_back(c.key, c.stored);
    // The other program's last change lies in its log only, and it keeps the file locked.
    testsupport::LockedStore other;
    ASSERT_TRUE(other.hold(storePath(), stored));
    // No private copy of the locked file either: the run starts from the defaults.
    testsupport::ScopedEnvironment environment;
    environment.set("TMPDIR", "/nonexistent/twinestep");

    engine::LogCapture capture(true);
    SettingsStore::setDataDir(dataDir.path());
    ASSERT_EQ(P::getLaunchCount(), 0) << "the store was read after all";
    for (const ItemCase& c : items()) c.runSet();
    EXPECT_TRUE(SettingsStore::getInstance().hasUnsavedChanges());

    other.release();
    ASSERT_TRUE(SettingsStore::getInstance().flush());
    EXPECT_FALSE(SettingsStore::getInstance().hasUnsavedChanges());
    for (const ItemCase& c : items()) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(testsupport::storedInt(storePath(), c.key), c.expected);
        EXPECT_EQ(SettingsStore::getInstance().getInt(c.key, -1), c.expected);
    }
}

}  // namespace
