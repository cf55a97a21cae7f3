// A kill between the writes of a run's end never leaves progress that the game's rules cannot
// produce. The files are copied just before every sync SQLite makes while the run ends: each copy
// is what a kill at that moment would leave (written data outlives a killed process), and each
// must hold the progress of before the run or of after it, never a mix.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/store/SettingsStore.h"
#include "game/StageLayer.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "support/ScratchDir.h"
#include "support/SyncWatchVfs.h"

using engine::SettingsStore;

namespace runtest {
namespace {

// Must match the number of stages that SetUp lists, as the progress is read and compared for
// stages 1 to kStages.
constexpr int kStages = 3;

// The saved progress at one moment. Arrays are indexed by stage id, so slot 0 stays unused. The
// unlocked array has one slot more because a clear of stage 3 concerns stage 4: its ids run up to
// 4 and it needs 5 slots.
struct Progress {
    bool unlocked[kStages + 2] = {};
    bool cleared[kStages + 1] = {};
    int clears[kStages + 1] = {};
    int plays[kStages + 1] = {};
    int skin[kStages + 1] = {};
    int best[kStages + 1] = {};
    int totalClears = 0, totalPlays = 0, totalScore = 0;

    bool operator==(const Progress& o) const {
        for (int s = 1; s <= kStages; ++s) {
            if (unlocked[s + 1] != o.unlocked[s + 1] || cleared[s] != o.cleared[s] ||
                clears[s] != o.clears[s] || plays[s] != o.plays[s] || skin[s] != o.skin[s] ||
                best[s] != o.best[s])
                return false;
        }
        return totalClears == o.totalClears && totalPlays == o.totalPlays &&
               totalScore == o.totalScore;
    }
};

// GoogleTest prints a Progress through this, so a failed comparison shows the values that differ.
std::ostream& operator<<(std::ostream& out, const Progress& p) {
    for (int s = 1; s <= kStages; ++s)
        out << "stage " << s << ": cleared " << p.cleared[s] << " clears " << p.clears[s]
            << " runs " << p.plays[s] << " skin " << p.skin[s] << " best " << p.best[s]
            << " next open " << p.unlocked[s + 1] << "; ";
    return out << "totals: clears " << p.totalClears << " runs " << p.totalPlays << " score "
               << p.totalScore;
}

// Reads from the store it is given, not through the getters of PrivateUserDefault, so that one
// function serves both the live store and a copied file. A key that was never written reads as
// false or 0.
Progress readProgress(const SettingsStore& store) {
    auto key = [](const char* format, int stage) {
        return PrivateUserDefault::getKeyName(format, stage);
    };
    Progress p;
    for (int s = 1; s <= kStages; ++s) {
        p.unlocked[s + 1] = store.getBool(key("StageUnlocked_%d", s + 1), false);
        p.cleared[s] = store.getBool(key("StageCleared_%d", s), false);
        p.clears[s] = store.getInt(key("ClearCount_%d", s), 0);
        p.plays[s] = store.getInt(key("PlayCount_%d", s), 0);
        p.skin[s] = store.getInt(key("UnlockedSkin_%d", s), 0);
        p.best[s] = store.getInt(key("ScoreWithStage%d", s), 0);
    }
    p.totalClears = store.getInt(PrivateUserDefault::getKeyName("TotalClearCount"), 0);
    p.totalPlays = store.getInt(PrivateUserDefault::getKeyName("TotalPlayCount"), 0);
    p.totalScore = store.getInt(PrivateUserDefault::getKeyName("TotalScore"), 0);
    return p;
}

// The bytes of the database file and of its write-ahead log, taken at the same moment. Committed
// changes may still be in the log alone, so the database by itself would not show them.
struct Copy {
    std::string database, log;
};

struct RunCase {
    const char* label;
    int stage;
    bool clear;  // else a fall after `points`
    int points;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.label;
}

class RunEndWriteTest : public RunFixture, public ::testing::WithParamInterface<RunCase> {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The targets are 3, 5 and 20 points. The cases below rely on them: 3 points clear stage
        // 1, 5 clear stage 2, and 9 on stage 3 leave room for a fall.
        useStages({{1, 1, 3, 1}, {2, 1, 5, 1}, {3, 1, 20, 1}});
    }
    std::string storePath() const {
        return SettingsStore::getDataDir() + "/" + SettingsStore::kFileName;
    }
    Progress readCopy(const Copy& copy) {
        // Every copy gets a folder of its own. The store is declared after the folder and is
        // therefore destroyed first, so its files are closed before the folder goes.
        testsupport::ScratchDir folder;
        folder.write(SettingsStore::kFileName, copy.database);
        // SQLite looks for the log beside the database under the same name with -wal added, and
        // replays it on opening, as it would after a kill.
        if (!copy.log.empty())
            folder.write(std::string(SettingsStore::kFileName) + "-wal", copy.log);
        SettingsStore store;
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(store.open(folder.file(SettingsStore::kFileName)));
        return readProgress(store);
    }
};

TEST_P(RunEndWriteTest, AKillAtAnySyncOfARunsEndLeavesTheProgressOfBeforeOrAfter) {
    const RunCase& c = GetParam();
    // Some earlier progress: stage 2 cleared twice in four runs.
    PrivateUserDefault::setStageUnlocked(2, true);
    // The totals below agree with this stage, the only one played so far: 2 clears and 4 runs.
    PrivateUserDefault::setStageCleared(2, true);
    PrivateUserDefault::setClearCount(2, 2);
    PrivateUserDefault::setPlayCount(2, 4);
    PrivateUserDefault::setUnlockedSkin(2, 2);
    PrivateUserDefault::setBestScoreWithStage(2, 7);
    PrivateUserDefault::setTotalClearCount(2);
    PrivateUserDefault::setTotalPlayCount(4);
    PrivateUserDefault::setTotalScore(30);
    ASSERT_NE(startStage(c.stage), nullptr);
    startRun();
    for (int i = 0; i < c.points; ++i) scorePoint();
    // Taken after the last point. In the clear cases the target is reached by now, but the end of
    // the run is handled in the frames that follow, under the watch.
    const Progress before = readProgress(SettingsStore::getInstance());

    std::vector<Copy> copies;
    const std::string database = storePath();
    {
        testsupport::SyncWatchVfs watch([&](const std::string&) {
            // Runs just before a sync and copies both files at once, so that the pair belongs to a
            // single moment.
            copies.push_back({testsupport::readWholeFile(database),
                              testsupport::readWholeFile(database + "-wal")});
        });
        // The store reopens through the watch.
        SettingsStore::setDataDir(SettingsStore::getDataDir());
        // Shows that reopening lost nothing, and that the store is open through the watch before
        // the run ends.
        ASSERT_EQ(readProgress(SettingsStore::getInstance()), before);
        if (c.clear) {
            step(30);
        } else {
            ASSERT_TRUE(stage()->gameEnd(true));
            step(61);
        }
        ASSERT_NE(game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer), nullptr);
        // Its connection goes before the watch does.
        SettingsStore::setDataDir(SettingsStore::getDataDir());
    }
    const Progress after = readProgress(SettingsStore::getInstance());
    // If nothing had changed, every copy would match and the test would prove nothing.
    ASSERT_FALSE(after == before) << "the run changed nothing";
    EXPECT_EQ(after.plays[c.stage], before.plays[c.stage] + 1);
    EXPECT_EQ(after.clears[c.stage], before.clears[c.stage] + (c.clear ? 1 : 0));
    // A death saves a new best at once, and the rest with the result: in between the player may
    // still be offered a revive.
    Progress newBestOnly = before;
    // For a fall on stage 3 this allows a best of 9 while the plays still read 0. For a clear it
    // equals the progress before the run, so a first clear that saved its best of 3 ahead of the
    // rest would fail.
    newBestOnly.best[c.stage] = c.clear ? before.best[c.stage] : after.best[c.stage];
    // With no copies the loop below would pass without checking anything.
    ASSERT_FALSE(copies.empty());
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE("copy made before sync " + std::to_string(i + 1) + " of " +
                     std::to_string(copies.size()));
        const Progress found = readCopy(copies[i]);
        EXPECT_TRUE(found == before || found == newBestOnly || found == after)
            << "found   " << found << "\nbefore  " << before << "\nafter   " << after;
    }
    EXPECT_EQ(readCopy(copies.back()), after) << "the last write holds the whole run";
}

// The clears cover a stage with no progress and one that goes from 2 clears to 3, where 5 points
// do not beat the best of 7. The fall raises the best from 0 to 9, the case in which a best may be
// saved early.
INSTANTIATE_TEST_SUITE_P(Runs, RunEndWriteTest,
                         ::testing::Values(RunCase{"firstClear", 1, true, 3},
                                           RunCase{"thirdClear", 2, true, 5},
                                           RunCase{"fallWithANewBest", 3, false, 9}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return info.param.label;
                         });

}  // namespace
}  // namespace runtest
