// The game launches while another program holds its store locked (as "PRAGMA
// locking_mode=EXCLUSIVE" does, with a change in the write-ahead log), plays a clear, and the lock
// goes: what was stored is kept, and what the run counted is counted on from it.
#include <gtest/gtest.h>

#include <string>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/GameFixture.h"
#include "support/LockedStore.h"
#include "support/PrivateCopyWatch.h"
#include "support/ScopedEnvironment.h"

using engine::SettingsStore;

namespace {

struct KeyCase {
    const char* key;
    int stored;    // before the launch
    int expected;  // on disk after the launch and the clear of stage 3 with 15 points
};

// A seasoned player's progress.
const KeyCase kKeys[] = {
    {"Twinestep_LaunchCount", 57, 58},
    {"Twinestep_ClearCount_3", 4, 5},
    {"Twinestep_TotalClearCount", 20, 21},
    {"Twinestep_PlayCount_3", 9, 10},
    {"Twinestep_TotalPlayCount", 60, 61},
    {"Twinestep_TotalScore", 900, 915},
    {"Twinestep_ScoreWithStage3", 80, 80},
    {"Twinestep_UnlockedSkin_3", 4, 4},
    {"Twinestep_MaxUnlockedSkin", 6, 6},
    {"Twinestep_TotalStages", 80, 80},
    {"Twinestep_Sound", 0, 0},
    {"Twinestep_StageUnlocked_4", 1, 1},
};

class LockedStoreLaunchTest : public testsupport::GameFixture,
                              public ::testing::WithParamInterface<bool> {
  protected:
    std::string storePath() const { return dataDir.file(SettingsStore::kFileName); }
};

TEST_P(LockedStoreLaunchTest, ALaunchAndARunOnALockedStoreCountOnFromTheStoredProgress) {
    const bool privateCopy = GetParam();
    testsupport::StoredInts stored;
    for (const KeyCase& c : kKeys) stored.emplace_back(c.key, c.stored);
    // The other program's change lies in the log only; it keeps the file locked.
    testsupport::LockedStore other;
    ASSERT_TRUE(other.hold(storePath(), stored));
    testsupport::ScopedEnvironment environment;
    if (!privateCopy) environment.set("TMPDIR", "/nonexistent/twinestep");

    engine::LogCapture capture(true);
    SettingsStore::setDataDir(dataDir.path());
    {
        engine::Director::getInstance().reset();
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }
    step(10);
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), privateCopy ? 58 : 1);
    // A clear of stage 3 with 15 points, as the game scene books it.
    {
        PrivateUserDefault::WriteBatch bookkeeping;
        PrivateUserDefault::setStageCleared(3, true);
        PrivateUserDefault::setClearCount(3, PrivateUserDefault::getClearCount(3) + 1);
        PrivateUserDefault::setTotalClearCount(PrivateUserDefault::getTotalClearCount() + 1);
        PrivateUserDefault::setStageUnlocked(4, true);
        if (PrivateUserDefault::getUnlockedSkin(3) < 1) PrivateUserDefault::setUnlockedSkin(3, 1);
        if (PrivateUserDefault::getBestScoreWithStage(3) < 15)
            PrivateUserDefault::setBestScoreWithStage(3, 15);
        PrivateUserDefault::setPlayCount(3, PrivateUserDefault::getPlayCount(3) + 1);
        PrivateUserDefault::setTotalPlayCount(PrivateUserDefault::getTotalPlayCount() + 1);
        PrivateUserDefault::setTotalScore(PrivateUserDefault::getTotalScore() + 15);
    }
    EXPECT_TRUE(SettingsStore::getInstance().hasUnsavedChanges());

    other.release();
    EXPECT_TRUE(PrivateUserDefault::setIsPauseInBG(false));
    EXPECT_FALSE(SettingsStore::getInstance().hasUnsavedChanges());
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(testsupport::storedInt(storePath(), c.key), c.expected);
        EXPECT_EQ(SettingsStore::getInstance().getInt(c.key, -1), c.expected);
    }
    EXPECT_FALSE(capture.contains("corrupt"));
}

INSTANTIATE_TEST_SUITE_P(Reads, LockedStoreLaunchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "fromAPrivateCopy" : "notAtAll";
                         });

// The folder is named from the game's identity, as it was before the engine knew no game.
TEST(PrivateCopyFolderTest, IsNamedAfterTheGame) {
    const testsupport::PrivateCopyWatch seen = testsupport::watchPrivateCopyOfALockedStore();
    EXPECT_EQ(seen.valueRead, 2) << "the change was not read from a private copy";
    ASSERT_EQ(seen.foldersMade.size(), 1u);
    EXPECT_EQ(seen.foldersMade[0].substr(0, 16), "twinestep-store-") << seen.foldersMade[0];
    EXPECT_EQ(seen.foldersMade[0].size(), 22u) << seen.foldersMade[0];
}

}  // namespace
