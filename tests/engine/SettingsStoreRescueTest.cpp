// The rescue of a damaged store survives a kill at any of its syncs, renames and removals: the
// launch after the kill holds every row that could still be read. Each point is hit by running
// the rescue under strace, which kills it there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;

namespace {

constexpr int kRows = 16;
const char* const kKillPoints[] = {"fsync",  "fdatasync", "rename", "renameat", "renameat2",
                                   "unlink", "unlinkat",  "link",   "linkat"};

int valueOf(int row) {
    return row * 7 + 3;
}

// Child: opens the store at args[0] (and so rescues it); 0 when that worked.
int openStore(const std::vector<std::string>& args) {
    SettingsStore store;
    return args.size() == 1 && store.open(args[0]) ? 0 : 2;
}
const bool kOpenStore = testsupport::registerChildAction("settings-rescue-open", openStore);

bool straceRuns() {
    return std::system("strace -o /dev/null -qq true >/dev/null 2>&1") == 0;
}

class SettingsStoreRescueTest : public ::testing::Test {
  protected:
    std::string path() const { return dir_.file(SettingsStore::kFileName); }

    // A store of kRows rows whose primary-key index page is noise: every row is still in the
    // table, but SQLite calls the file corrupt.
    void writeDamagedStore() {
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(path()));
            for (int i = 1; i <= kRows; ++i)
                ASSERT_TRUE(store.setInt("k" + std::to_string(i), valueOf(i)));
        }
        const std::string bytes = testsupport::withPrimaryKeyIndexGarbled(path());
        ASSERT_FALSE(bytes.empty());
        for (const char* suffix : {"", "-wal", "-shm", ".lock"})
            std::remove((path() + suffix).c_str());
        dir_.write(SettingsStore::kFileName, bytes);
        damaged_ = bytes;
    }

    // The first of "<store>.corrupt-N" that holds the damaged bytes, or "".
    std::string keptDamagedFile() const {
        for (int n = 1; n <= 20; ++n) {
            const std::string name = path() + ".corrupt-" + std::to_string(n);
            if (testsupport::pathExists(name) && testsupport::readWholeFile(name) == damaged_)
                return name;
        }
        return "";
    }

    testsupport::ScratchDir dir_;
    std::string damaged_;
};

TEST_F(SettingsStoreRescueTest, AKillAtAnyStepOfTheRescueLosesNoReadableRow) {
    if (!straceRuns()) GTEST_SKIP() << "strace cannot trace here";
    int killed = 0;
    for (const char* call : kKillPoints) {
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(nth));
            writeDamagedStore();
            if (HasFatalFailure()) return;
            const std::string inject =
                std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(nth);
            const int status =
                testsupport::runChild("settings-rescue-open", {path()}, {},
                                      {"strace", "-o", "/dev/null", "-qq", "-e", inject});
            ASSERT_NE(status, -1);
            const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!wasKilled) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }

            engine::LogCapture capture(true);
            {
                SettingsStore relaunched;
                EXPECT_TRUE(relaunched.open(path()));
                int kept = 0;
                for (int i = 1; i <= kRows; ++i)
                    kept += relaunched.getInt("k" + std::to_string(i), -1) == valueOf(i);
                EXPECT_EQ(kept, kRows);
            }
            EXPECT_EQ(testsupport::integrityCheck(path()), "ok");
            EXPECT_FALSE(testsupport::pathExists(path() + ".rescue"));
            EXPECT_NE(keptDamagedFile(), "") << "the damaged file is kept for inspection";
            for (const char* suffix : {"", "-wal", "-shm", ".lock", ".rescue", ".rescue-partial"})
                std::remove((path() + suffix).c_str());
            for (int n = 1; n <= 20; ++n) {
                const std::string name = path() + ".corrupt-" + std::to_string(n);
                std::remove(name.c_str());
                std::remove((name + "-wal").c_str());
            }
            if (!wasKilled) break;
            ++killed;
        }
    }
    EXPECT_GE(killed, 8) << "the rescue's steps were not all hit";
}

}  // namespace
