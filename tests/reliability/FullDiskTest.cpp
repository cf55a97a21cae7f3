// The saved progress on a real file system that runs out of space: each set fails with a log line,
// what was saved before stays, the game goes on, and everything set meanwhile is saved once space
// is freed. Run on an ext4 image and on a tmpfs (where the write-ahead log's shared memory lives
// in the same full file system); skipped where this process cannot mount.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/ChildProcess.h"
#include "support/GameFixture.h"
#include "support/SmallFileSystem.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;
using testsupport::FileSystemKind;

namespace {

// Child: a game in the data folder args[0] that saves some progress and is killed before it
// closes anything, leaving the write-ahead log full of frames.
int saveProgressThenDie(const std::vector<std::string>& args) {
    if (args.size() != 1) return 2;
    SettingsStore::setDataDir(args[0]);
    if (!PrivateUserDefault::setLaunchCount(PrivateUserDefault::getLaunchCount() + 1) ||
        !PrivateUserDefault::setClearCount(4, 2) || !PrivateUserDefault::setTotalScore(800))
        return 3;
    std::raise(SIGKILL);
    return 4;
}
const bool kSaveProgressThenDie =
    testsupport::registerChildAction("full-disk-save-then-die", saveProgressThenDie);

struct DiskCase {
    const char* label;
    FileSystemKind kind;
    long long bytes;
};

void PrintTo(const DiskCase& c, std::ostream* out) {
    *out << c.label;
}

class FullDiskTest : public testsupport::GameFixture,
                     public ::testing::WithParamInterface<DiskCase> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        disk_ = std::make_unique<testsupport::SmallFileSystem>(GetParam().kind, GetParam().bytes);
        if (!disk_->mounted()) GTEST_SKIP() << "no small file system to fill: " << disk_->whyNot();
        SettingsStore::setDataDir(dataFolder());
    }
    void TearDown() override {
        // The store lets go of its files before the file system goes.
        SettingsStore::setDataDir(dataDir.path());
        GameFixture::TearDown();
        disk_.reset();
    }

    std::string dataFolder() const { return disk_->path() + "/data"; }
    std::string storePath() const { return dataFolder() + "/" + SettingsStore::kFileName; }
    std::string fillerPath() const { return disk_->path() + "/filler"; }

    void fill() { ASSERT_GT(disk_->fillUp(fillerPath()), 0) << "the file system took nothing"; }
    void freeSpace() { ASSERT_EQ(std::remove(fillerPath().c_str()), 0); }

    static bool launch() {
        engine::Director::getInstance().reset();
        GameApp app;
        return app.applicationDidFinishLaunching();
    }

    long long onDisk(const std::string& key) const {
        return testsupport::queryInteger(storePath(),
                                         "SELECT value FROM settings WHERE key = '" + key + "'");
    }

    std::unique_ptr<testsupport::SmallFileSystem> disk_;
};

TEST_P(FullDiskTest, SetsFailWithALogLineEarlierValuesStayAndWritesComeBackWithTheSpace) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(PrivateUserDefault::setClearCount(4, 2));
    ASSERT_TRUE(PrivateUserDefault::setBestScoreWithStage(4, 150));
    ASSERT_TRUE(PrivateUserDefault::setSound(false));
    fill();

    engine::LogCapture capture(true);
    EXPECT_FALSE(PrivateUserDefault::setClearCount(4, 3));
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_ClearCount_4\""));
    EXPECT_FALSE(PrivateUserDefault::setBestScoreWithStage(4, 300));
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_ScoreWithStage4\""));
    // The rest of the run sees the newest values.
    EXPECT_EQ(PrivateUserDefault::getClearCount(4), 3);
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(4), 300);

    // On disk the earlier values are whole.
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
    EXPECT_EQ(onDisk("Twinestep_ClearCount_4"), 2);
    EXPECT_EQ(onDisk("Twinestep_ScoreWithStage4"), 150);
    EXPECT_EQ(onDisk("Twinestep_Sound"), 0);
    EXPECT_EQ(onDisk("Twinestep_LaunchCount"), 1);

    // The game goes on: frames, a trip to the background and back, another launch.
    step(30);
    {
        GameApp app;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
    }
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_IsPauseBG\""));
    ASSERT_TRUE(launch());
    step(30);
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 2);
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_LaunchCount\""));

    freeSpace();
    EXPECT_TRUE(PrivateUserDefault::setTotalScore(500));
    // The values that waited went to disk with the first set that could write.
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
    EXPECT_EQ(onDisk("Twinestep_ClearCount_4"), 3);
    EXPECT_EQ(onDisk("Twinestep_ScoreWithStage4"), 300);
    EXPECT_EQ(onDisk("Twinestep_LaunchCount"), 2);
    EXPECT_EQ(onDisk("Twinestep_IsPauseBG"), 1);
    EXPECT_EQ(onDisk("Twinestep_TotalScore"), 500);
    EXPECT_EQ(onDisk("Twinestep_Sound"), 0);
}

TEST_P(FullDiskTest, AGameStartedOnAFullDiskSeesItsProgressAndCountsOnFromIt) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(PrivateUserDefault::setClearCount(4, 2));
    ASSERT_TRUE(PrivateUserDefault::setTotalScore(800));
    ASSERT_TRUE(launch());
    // The game's process ends; the disk fills while it is away.
    SettingsStore::setDataDir(dataDir.path());
    fill();

    engine::LogCapture capture(true);
    SettingsStore::setDataDir(dataFolder());
    ASSERT_TRUE(launch());
    step(30);
    EXPECT_EQ(PrivateUserDefault::getClearCount(4), 2);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 800);
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 3);
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(1));
    EXPECT_FALSE(PrivateUserDefault::setTotalScore(900));
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_TotalScore\""));
    EXPECT_TRUE(capture.contains("without writing"));

    freeSpace();
    EXPECT_TRUE(PrivateUserDefault::setClearCount(4, 3));
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
    EXPECT_EQ(onDisk("Twinestep_LaunchCount"), 3);
    EXPECT_EQ(onDisk("Twinestep_TotalScore"), 900);
    EXPECT_EQ(onDisk("Twinestep_ClearCount_4"), 3);
}

// The log's index (the "-shm" file) is gone and there is no room to make it anew: the file and
// its log are read from a private copy, and the counts go on from them.
TEST_P(FullDiskTest, AGameStartedOnAFullDiskWithALogButNoIndexCountsOnFromTheLog) {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(PrivateUserDefault::setTotalPlayCount(5));
    SettingsStore::setDataDir(dataDir.path());
    const int status = testsupport::runChild("full-disk-save-then-die", {dataFolder()});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_FALSE(testsupport::readWholeFile(storePath() + "-wal").empty());
    ASSERT_EQ(std::remove((storePath() + "-shm").c_str()), 0);
    fill();

    engine::LogCapture capture(true);
    SettingsStore::setDataDir(dataFolder());
    ASSERT_TRUE(launch());
    step(30);
    EXPECT_TRUE(capture.contains("from a private copy"));
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 3);
    EXPECT_EQ(PrivateUserDefault::getClearCount(4), 2);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 800);
    EXPECT_FALSE(PrivateUserDefault::setTotalScore(PrivateUserDefault::getTotalScore() + 20));

    freeSpace();
    EXPECT_TRUE(PrivateUserDefault::setSound(false));
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
    EXPECT_EQ(onDisk("Twinestep_LaunchCount"), 3);
    EXPECT_EQ(onDisk("Twinestep_ClearCount_4"), 2);
    EXPECT_EQ(onDisk("Twinestep_TotalScore"), 820);
    EXPECT_EQ(onDisk("Twinestep_TotalPlayCount"), 5);
    EXPECT_EQ(onDisk("Twinestep_Sound"), 0);
    EXPECT_FALSE(capture.contains("corrupt"));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FullDiskTest,
                         ::testing::Values(DiskCase{"ext4", FileSystemKind::Ext4Image, 4LL << 20},
                                           DiskCase{"tmpfs", FileSystemKind::Tmpfs, 2LL << 20}),
                         [](const ::testing::TestParamInfo<DiskCase>& info) {
                             return info.param.label;
                         });

}  // namespace
