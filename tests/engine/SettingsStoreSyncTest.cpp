// Counts the directory syncs of the store: a file newly made survives a power cut only once its
// folder's entry is on disk too, which no kill test can see.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ostream>
#include <string>

#include "engine/store/SettingsStore.h"
#include "support/ScratchDir.h"

namespace {

std::atomic<int> directorySyncs{0};

}  // namespace

// Every fsync of this test program comes here first; folders are counted.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) ++directorySyncs;
    return real(fd);
}

namespace {

struct FolderCase {
    const char* label;
    const char* before;  // the file's bytes before the open; null for no file
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.label;
}

class SettingsStoreSyncTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsStoreSyncTest, AStoreFileNewlyMadeHasItsFolderSynced) {
    testsupport::ScratchDir dir;
    if (GetParam().before) dir.write(engine::SettingsStore::kFileName, GetParam().before);
    engine::SettingsStore store;
    directorySyncs = 0;
    ASSERT_TRUE(store.open(dir.file(engine::SettingsStore::kFileName)));
    EXPECT_GE(directorySyncs, 1);
    EXPECT_TRUE(store.setInt("k", 1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreSyncTest,
    ::testing::Values(FolderCase{"noFileYet", nullptr},
                      FolderCase{"aDamagedFileSetAside", "not a database at all"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.label; });

}  // namespace
