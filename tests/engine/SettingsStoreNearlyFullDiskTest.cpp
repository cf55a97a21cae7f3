// The store on a nearly full disk with small blocks, at each level of free space from none to
// 48 KiB: the write-ahead log's index (the "-shm", which SQLite maps into memory) may not find
// room for all its blocks, and a write through the mapping onto a block that cannot be had would
// kill the process with SIGBUS. The store must answer instead: a log line and the values in
// memory. Skipped where this process cannot mount.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/SmallFileSystem.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;

namespace {

constexpr int kMostFreeKiB = 48;

// Child: opens the store at args[0], reads it and sets a value: 0 when the value reached the disk,
// 3 when it waits in memory, 2 when the store lost what it held.
int openAndSet(const std::vector<std::string>& args) {
    SettingsStore store;
    if (args.size() != 1) return 2;
    store.open(args[0]);
    if (store.getInt("count.launch", 0) != 56) return 2;
    return store.setInt("count.launch", 57) ? 0 : 3;
}
const bool kOpenAndSet = testsupport::registerChildAction("settings-full-disk-set", openAndSet);

TEST(SettingsStoreNearlyFullDiskTest, NoLevelOfFreeSpaceKillsTheGame) {
    testsupport::SmallFileSystem disk(testsupport::FileSystemKind::Ext4Image, 4LL << 20, 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system to fill: " << disk.whyNot();
    const std::string path = disk.path() + "/" + SettingsStore::kFileName;
    const std::string filler = disk.path() + "/filler";
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.setInt("count.launch", 56));
    }
    int saved = 0;
    for (int freeKiB = 0; freeKiB <= kMostFreeKiB; ++freeKiB) {
        SCOPED_TRACE(std::to_string(freeKiB) + " KiB free");
        for (const char* suffix : {"-wal", "-shm"}) std::remove((path + suffix).c_str());
        std::remove(filler.c_str());
        ASSERT_GT(disk.fillUp(filler), 0);
        ASSERT_TRUE(disk.leaveFree(filler, freeKiB * 1024LL));
        const int status = testsupport::runChild("settings-full-disk-set", {path});
        ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << WTERMSIG(status);
        ASSERT_NE(WEXITSTATUS(status), 2) << "the stored value was lost";
        saved += WEXITSTATUS(status) == 0;
        // Back to the stored count for the next level, with room for this test's own look.
        std::remove(filler.c_str());
        EXPECT_EQ(testsupport::integrityCheck(path), "ok");
        SettingsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getInt("count.launch", 0), WEXITSTATUS(status) == 0 ? 57 : 56);
        ASSERT_TRUE(store.setInt("count.launch", 56));
    }
    EXPECT_GT(saved, 0) << "no level had room to save";
}

}  // namespace
