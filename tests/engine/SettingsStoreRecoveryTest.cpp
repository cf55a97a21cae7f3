// The store on files it cannot use at once: locked by another program, busy, held by another game,
// half-damaged, not regular files; and what it costs on disk (syncs, batches).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"
#include "support/SyncWatchVfs.h"

using engine::SettingsStore;
using MergeRule = SettingsStore::MergeRule;

namespace {

// Another program's connection to the store, with SQL of the test's choosing.
class OtherConnection {
  public:
    // Opens without SQLITE_OPEN_CREATE, so a store that is missing fails the test instead of being
    // created empty.
    explicit OtherConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
        // SQLite retries for up to two seconds when the file is locked, so a short lock held by
        // the store does not fail the test's SQL.
        sqlite3_busy_timeout(db_, 2000);
    }
    ~OtherConnection() { close(); }
    void run(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
    }
    // May be called early to release the locks. The pointer is cleared because the destructor
    // closes again, and sqlite3_close() does nothing with null.
    void close() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Holds the whole file as a program with "PRAGMA locking_mode=EXCLUSIVE" does after its first
// write; its change lies in the write-ahead log only.
void lockExclusivelyAfter(OtherConnection& other, const std::string& changeSql) {
    // The mode has to be set before the change: the change takes the lock, and this mode keeps it
    // until the connection closes.
    other.run("PRAGMA locking_mode=EXCLUSIVE");
    other.run(changeSql);
}

class SettingsStoreRecoveryTest : public ::testing::Test {
  protected:
    std::string path() const { return dir_.file(SettingsStore::kFileName); }
    // Queries the file apart from the store under test, so a value that only waits in the store's
    // memory does not show. A key without a row gives -1, as the batch test relies on.
    long long onDisk(const std::string& key) const {
        return testsupport::queryInteger(path(),
                                         "SELECT value FROM settings WHERE key = '" + key + "'");
    }
    // The store is a local, so it is closed on return and the file is free for another connection
    // or game. A failed assertion leaves only this helper, not the calling test.
    void writeClosedStore(const std::vector<std::pair<std::string, int>>& rows) {
        SettingsStore store;
        ASSERT_TRUE(store.open(path()));
        for (const auto& row : rows) ASSERT_TRUE(store.setInt(row.first, row.second));
    }
    // No private copy can be made: the folder for it does not exist.
    void forbidPrivateCopies() { environment_.set("TMPDIR", "/nonexistent/twinestep"); }
    // Looks for the first name a damaged store is moved to, which is enough because each test
    // starts in a folder of its own.
    bool setAside() const { return testsupport::pathExists(path() + ".corrupt-1"); }

    // Stores and connections are locals of the test bodies, so they are gone before the fixture's
    // members are destroyed.
    testsupport::ScratchDir dir_;
    engine::LogCapture capture_{true};
    testsupport::ScopedEnvironment environment_;
};

// Matches on how the key begins: rfind() from position 0 can only find the prefix at the start. So
// "best" and "best.stage3" are both Highest, "count.launch" is Advance, and "sound" falls through
// to Latest.
MergeRule testRules(const std::string& key) {
    if (key.rfind("count", 0) == 0) return MergeRule::Advance;
    if (key.rfind("best", 0) == 0) return MergeRule::Highest;
    return MergeRule::Latest;
}

struct LockedCase {
    const char* label;
    bool privateCopy;  // whether a private copy of the locked file can be read
    int launchesSeen;  // the count the game reads while the file is locked
};

// GoogleTest finds this by argument type and prints the label in its messages instead of the
// struct's raw bytes.
void PrintTo(const LockedCase& c, std::ostream* out) {
    *out << c.label;
}

class LockedStoreTest : public SettingsStoreRecoveryTest,
                        public ::testing::WithParamInterface<LockedCase> {};

// Both cases must end at 58. With a private copy the game reads 57 and sets 58. Without one it
// reads the default 0 and sets 1, and the Advance rule adds that 1 to the stored 57. Writing the 1
// as it stands would wipe out the count.
TEST_P(LockedStoreTest, IsReadWithoutWritingAndALaunchCountsOnFromTheStoredCount) {
    writeClosedStore({{"count.launch", 56}, {"sound", 1}});
    OtherConnection other(path());
    lockExclusivelyAfter(other, "UPDATE settings SET value = 57 WHERE key = 'count.launch'");
    if (!GetParam().privateCopy) forbidPrivateCopies();

    SettingsStore store;
    store.setMergeRules(testRules);
    EXPECT_FALSE(store.open(path()));
    EXPECT_EQ(store.getInt("count.launch", 0), GetParam().launchesSeen);
    EXPECT_EQ(capture_.contains("without writing"), GetParam().privateCopy);
    EXPECT_EQ(capture_.contains("changes wait in memory until it can be read"),
              !GetParam().privateCopy);
    EXPECT_FALSE(store.setInt("count.launch", store.getInt("count.launch", 0) + 1));
    EXPECT_TRUE(store.hasUnsavedChanges());

    // Closing releases the exclusive lock. The next set, though of an unrelated key, then has to
    // carry the waiting count to disk with it.
    other.close();
    EXPECT_TRUE(store.setInt("other", 1));
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(onDisk("count.launch"), 58);
    EXPECT_EQ(store.getInt("count.launch", 0), 58);
    EXPECT_EQ(onDisk("sound"), 1);
    EXPECT_FALSE(setAside()) << "a locked file is not a damaged one";
    EXPECT_FALSE(capture_.contains("corrupt"));
}

// The other program's 57 is in the log only, so reading 57 and not 56 shows that the private copy
// took in the log as well as the main file.
INSTANTIATE_TEST_SUITE_P(Reads, LockedStoreTest,
                         ::testing::Values(LockedCase{"fromAPrivateCopy", true, 57},
                                           LockedCase{"notAtAll", false, 0}),
                         [](const ::testing::TestParamInfo<LockedCase>& info) {
                             // The label becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return info.param.label;
                         });

struct MergeCase {
    const char* label;
    const char* key;
    int stored;    // in the file, which the store could not read at first
    int runSets;   // what the run set meanwhile (from the default, 0)
    int expected;  // on disk once the file could be read
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << c.label;
}

class MergeRuleTest : public SettingsStoreRecoveryTest,
                      public ::testing::WithParamInterface<MergeCase> {};

// The row is inserted under the lock and no copy can be made, so the run sets its value without
// knowing the stored one. The two meet only at the flush after the lock is gone.
TEST_P(MergeRuleTest, AChangeMadeBeforeTheFileCouldBeReadMeetsItsStoredValue) {
    const MergeCase& c = GetParam();
    writeClosedStore({{"untouched", 3}});
    OtherConnection other(path());
    lockExclusivelyAfter(other, "INSERT INTO settings(key, value) VALUES('" + std::string(c.key) +
                                    "', " + std::to_string(c.stored) + ")");
    forbidPrivateCopies();

    SettingsStore store;
    store.setMergeRules(testRules);
    store.open(path());
    EXPECT_FALSE(store.setInt(c.key, c.runSets));
    other.close();
    // No further set is needed: flush() alone has to read the file, merge the waiting change and
    // write the result.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(onDisk(c.key), c.expected);
    EXPECT_EQ(store.getInt(c.key, -1), c.expected);
    EXPECT_EQ(store.getInt("untouched", 0), 3) << "values the run did not set come from the file";
}

// Worked through: Advance gives 57 + (2 - 0) = 59; Highest gives 40 from 40 and 12, and 45 from 40
// and 45; Latest gives 2 whatever was stored.
INSTANTIATE_TEST_SUITE_P(
    Rules, MergeRuleTest,
    ::testing::Values(MergeCase{"countAddsWhatTheRunAdded", "count.plays", 57, 2, 59},
                      MergeCase{"highKeepsTheStoredHigh", "best.stage3", 40, 12, 40},
                      MergeCase{"highTakesTheRunsHigh", "best.stage4", 40, 45, 45},
                      MergeCase{"latestTakesTheRunsValue", "skin.chosen", 5, 2, 2}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.label; });

// Child: sets args[1] to the integer args[2] in the store at args[0], then dies without any
// clean-up, leaving the write-ahead log and its index behind.
int setThenDie(const std::vector<std::string>& args) {
    // The exit codes tell a failed open (2) from a failed set (3), while the parent accepts only
    // death by signal. SIGKILL cannot be caught, so no destructor runs and SQLite never folds the
    // log into the main file.
    SettingsStore store;
    if (args.size() != 3 || !store.open(args[0])) return 2;
    if (!store.setInt(args[1], std::atoi(args[2].c_str()))) return 3;
    ::raise(SIGKILL);
    return 4;
}
// Initialising this constant registers the action before main() runs; the name has to match the
// one given to runChild().
const bool kSetThenDie = testsupport::registerChildAction("settings-set-then-die", setThenDie);

// The 57 lives only in the log left by the killed child, and without the index SQLite has to
// rebuild it before that log can be read. The final 58 is one launch added to 57; a result of 57
// or less would mean the log had been passed over.
TEST_F(SettingsStoreRecoveryTest, ALogWithoutItsIndexOnAFullDiskIsCountedOnNotOverwritten) {
    writeClosedStore({{"count.launch", 56}});
    const int status =
        testsupport::runChild("settings-set-then-die", {path(), "count.launch", "57"});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_FALSE(testsupport::readWholeFile(path() + "-wal").empty());
    ASSERT_EQ(std::remove((path() + "-shm").c_str()), 0);

    SettingsStore store;
    store.setMergeRules(testRules);
    {
        // No room for the log's index, nor for a private copy.
        testsupport::FileSizeLimit full(1);
        EXPECT_FALSE(store.open(path()));
        EXPECT_FALSE(store.setInt("count.launch", store.getInt("count.launch", 0) + 1));
    }
    // The size limit ended with the block above, so this set can read the log at last and bring
    // the waiting launch along.
    EXPECT_TRUE(store.setInt("sound", 0));
    EXPECT_EQ(onDisk("count.launch"), 58);
    EXPECT_EQ(onDisk("sound"), 0);
    EXPECT_FALSE(setAside());
}

// Noise over the primary key's index alone: every row is still in the table.
TEST_F(SettingsStoreRecoveryTest, EveryReadableRowOfADamagedStoreIsTakenOver) {
    constexpr int kRows = 40;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path()));
        // Each row gets a value of its own, such as 21 for k3, so rows that were swapped or given
        // to the wrong key would show.
        for (int i = 1; i <= kRows; ++i) ASSERT_TRUE(store.setInt("k" + std::to_string(i), i * 7));
    }
    const std::string bytes = testsupport::withPrimaryKeyIndexGarbled(path());
    ASSERT_FALSE(bytes.empty());
    dir_.write(SettingsStore::kFileName, bytes);
    // NOT INDEXED makes SQLite scan the table itself, which proves that all the rows are readable
    // before the store is asked to rescue them.
    ASSERT_EQ(testsupport::queryInteger(path(), "SELECT count(value) FROM settings NOT INDEXED"),
              kRows);

    SettingsStore store;
    EXPECT_TRUE(store.open(path()));
    EXPECT_TRUE(capture_.contains("is corrupt"));
    EXPECT_TRUE(capture_.contains("took " + std::to_string(kRows) + " readable values over"));
    // The file set aside must equal the damaged one byte for byte: the rescue may not alter it.
    EXPECT_EQ(testsupport::readWholeFile(path() + ".corrupt-1"), bytes);
    EXPECT_FALSE(store.hasUnsavedChanges()) << "the rows are in the fresh store at once";
    store.close();

    // A second store starts with nothing in memory, so the values it returns can only come from
    // the fresh file.
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_EQ(testsupport::integrityCheck(path()), "ok");
    for (int i = 1; i <= kRows; ++i) EXPECT_EQ(reopened.getInt("k" + std::to_string(i), 0), i * 7);
}

TEST_F(SettingsStoreRecoveryTest, ABusyStoreKeepsTheValueWaitingAndIsNeverSetAside) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    ASSERT_TRUE(store.setInt("before", 1));
    OtherConnection other(path());
    // Takes the write lock at once without changing anything. Readers still get in, so the store
    // is busy for writing only.
    other.run("BEGIN IMMEDIATE");

    EXPECT_FALSE(store.setInt("during", 2));
    EXPECT_TRUE(capture_.contains("could not save \"during\""));
    EXPECT_EQ(store.getInt("during", 0), 2);
    store.beginBatch();
    // Inside a batch a set answers true because nothing has been tried on disk yet; the failure
    // comes out at endBatch().
    EXPECT_TRUE(store.setInt("batched", 3));
    EXPECT_FALSE(store.endBatch());

    other.run("ROLLBACK");
    // The first write that gets through also takes the single value and the batched one that were
    // refused before.
    EXPECT_TRUE(store.setInt("after", 4));
    for (const auto& [key, value] : std::vector<std::pair<std::string, int>>{
             {"before", 1}, {"during", 2}, {"batched", 3}, {"after", 4}})
        EXPECT_EQ(onDisk(key), value) << key;
    EXPECT_FALSE(setAside());
    EXPECT_FALSE(capture_.contains("corrupt"));
}

// Both games read 10 launches and each adds one. The first writes 11; the second holds its own 11
// in memory as an advance of 1, so its merge gives 12, not 11 again. The clears go from 5 through
// 6 to 7 in the same way.
TEST_F(SettingsStoreRecoveryTest, ASecondGameWaitsForTheFirstAndBothCount) {
    writeClosedStore({{"count.launch", 10}, {"count.clears", 5}});
    SettingsStore first, second;
    first.setMergeRules(testRules);
    second.setMergeRules(testRules);
    ASSERT_TRUE(first.open(path()));
    ASSERT_TRUE(second.open(path()));
    EXPECT_TRUE(first.isWriter());
    EXPECT_FALSE(second.isWriter());

    EXPECT_TRUE(first.setInt("count.launch", first.getInt("count.launch", 0) + 1));
    EXPECT_FALSE(second.setInt("count.launch", second.getInt("count.launch", 0) + 1));
    EXPECT_TRUE(capture_.contains("another game is using " + path()));
    EXPECT_TRUE(first.setInt("count.clears", first.getInt("count.clears", 0) + 1));
    EXPECT_FALSE(second.setInt("count.clears", second.getInt("count.clears", 0) + 1));
    // Two sets were refused, yet the message may appear only once.
    EXPECT_EQ(capture_.count("this one's changes are kept in memory"), 1) << "said once";
    EXPECT_EQ(onDisk("count.launch"), 11);

    first.close();
    // With the first game gone, this set makes the second the writer and takes its waiting counts
    // to disk too.
    EXPECT_TRUE(second.setBool("sound", false));
    EXPECT_TRUE(second.isWriter());
    EXPECT_EQ(onDisk("count.launch"), 12);
    EXPECT_EQ(onDisk("count.clears"), 7);
    EXPECT_EQ(onDisk("sound"), 0);
}

// Here the second game closes while the first is still the writer. Its launch is added to the 11
// on disk to give 12, and its best of 40 beats the stored 30.
TEST_F(SettingsStoreRecoveryTest, ASecondGameThatEndsFirstMergesItsChangesAndTheFirstTakesThemIn) {
    writeClosedStore({{"count.launch", 10}, {"count.clears", 5}, {"best", 30}});
    SettingsStore first;
    first.setMergeRules(testRules);
    ASSERT_TRUE(first.open(path()));
    {
        SettingsStore second;
        second.setMergeRules(testRules);
        ASSERT_TRUE(second.open(path()));
        EXPECT_FALSE(second.setInt("count.launch", second.getInt("count.launch", 0) + 1));
        EXPECT_FALSE(second.setInt("count.clears", second.getInt("count.clears", 0) + 1));
        EXPECT_FALSE(second.setInt("best", 40));
        EXPECT_TRUE(first.setInt("count.launch", first.getInt("count.launch", 0) + 1));
        EXPECT_EQ(onDisk("count.launch"), 11);
    }
    EXPECT_TRUE(capture_.contains("merged this game's changes into " + path() + " on closing"));
    EXPECT_FALSE(capture_.contains("never reached the disk"));
    EXPECT_EQ(onDisk("count.launch"), 12);
    EXPECT_EQ(onDisk("best"), 40);

    // The first game's next write counts on from what the second left.
    EXPECT_TRUE(first.setInt("count.clears", first.getInt("count.clears", 0) + 1));
    // If the first game still held 30 it would offer 35 here, and the Highest rule has to keep the
    // 40 the second game left.
    EXPECT_TRUE(first.setInt("best", std::max(first.getInt("best", 0), 35)));
    EXPECT_EQ(onDisk("count.clears"), 7);
    EXPECT_EQ(onDisk("best"), 40);
    // The first game set 11 itself, so reading 12 shows that it took in the other game's launch
    // and did not write its own old count back.
    EXPECT_EQ(first.getInt("count.launch", 0), 12);
    EXPECT_EQ(onDisk("count.launch"), 12);
}

// The first game is inside a long commit (here 600 ms) just as the second closes: the second
// waits for it and merges its changes, rather than dropping the session.
TEST_F(SettingsStoreRecoveryTest, ASecondGameClosingWhileTheFirstStallsInACommitStillMerges) {
    writeClosedStore({{"count.launch", 10}});
    SettingsStore first;
    first.setMergeRules(testRules);
    ASSERT_TRUE(first.open(path()));
    OtherConnection stalledCommit(path());
    {
        SettingsStore second;
        second.setMergeRules(testRules);
        ASSERT_TRUE(second.open(path()));
        EXPECT_FALSE(second.setInt("count.launch", second.getInt("count.launch", 0) + 1));
        EXPECT_FALSE(second.setInt("cleared", 1));
        // The transaction opens only after both sets, so they were refused because the first game
        // is the writer, not because the file was busy.
        stalledCommit.run("BEGIN IMMEDIATE");
        stalledCommit.run("INSERT INTO settings(key, value) VALUES('other', 1)");
        // The commit needs a thread of its own, since close() below is expected to wait on this
        // one until the lock is released.
        std::thread finish([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            stalledCommit.run("COMMIT");
        });
        second.close();
        // The thread uses stalledCommit and has to be joined before it goes out of scope:
        // destroying a joinable std::thread ends the process.
        finish.join();
    }
    EXPECT_TRUE(capture_.contains("merged this game's changes into " + path() + " on closing"));
    EXPECT_FALSE(capture_.contains("never reached the disk"));
    EXPECT_EQ(onDisk("count.launch"), 11);
    EXPECT_EQ(onDisk("cleared"), 1);
    EXPECT_EQ(onDisk("other"), 1);
}

struct LockFileCase {
    const char* label;
    int (*make)(const std::string& lockPath);  // puts the unusable thing there; 0 when it did
};

void PrintTo(const LockFileCase& c, std::ostream* out) {
    *out << c.label;
}

class UnusableLockFileTest : public SettingsStoreRecoveryTest,
                             public ::testing::WithParamInterface<LockFileCase> {};

// No game can hold a lock file that cannot be made, so nothing is gained by keeping changes in
// memory: each set is durable when it answers, and the reason is said once.
TEST_P(UnusableLockFileTest, EverySetIsDurableAndTheReasonIsSaidOnce) {
    writeClosedStore({{"count.launch", 4}});
    // Writing the store leaves a regular lock file behind; it has to go first, or the calls that
    // put something else under that name would fail.
    ASSERT_EQ(std::remove((path() + ".lock").c_str()), 0);
    ASSERT_EQ(GetParam().make(path() + ".lock"), 0);
    SettingsStore store;
    EXPECT_TRUE(store.open(path()));
    EXPECT_EQ(store.getInt("count.launch", 0), 4);
    EXPECT_TRUE(store.setInt("count.launch", 5));
    EXPECT_TRUE(store.setBool("stage.cleared", true));
    // Nothing may be left waiting, unlike when another game holds the lock, where sets answer
    // false and stay in memory.
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(onDisk("count.launch"), 5);
    EXPECT_EQ(onDisk("stage.cleared"), 1);
    EXPECT_EQ(capture_.count("its lock file " + path() + ".lock cannot be made"), 1);
    EXPECT_FALSE(capture_.contains("could not save"));
    EXPECT_FALSE(capture_.contains("another game"));
}

// Each call returns 0 on success, as make requires. The link points into a folder that does not
// exist, so creating the lock file through it fails as well.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnusableLockFileTest,
    ::testing::Values(
        LockFileCase{"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); }},
        LockFileCase{"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }},
        LockFileCase{
            "danglingLink",
            [](const std::string& p) { return ::symlink("/nonexistent/lock", p.c_str()); }}),
    [](const ::testing::TestParamInfo<LockFileCase>& info) { return info.param.label; });

// Child: opens the store at args[0] and sets a value; exits 0 when it ran in memory with the
// refusal logged.
int openNonRegular(const std::vector<std::string>& args) {
    // The child is a process of its own, so the fixture's capture in the parent cannot see its
    // log; it captures and judges the message itself.
    engine::LogCapture capture(true);
    SettingsStore store;
    if (args.size() != 1 || store.open(args[0])) return 2;
    // The set has to answer false, as nothing is durable, while the value can still be read back
    // from memory.
    if (store.setInt("key", 5) || store.getInt("key", 0) != 5) return 3;
    return capture.contains("not a regular file; refused") ? 0 : 4;
}
const bool kOpenNonRegular =
    testsupport::registerChildAction("settings-open-non-regular", openNonRegular);

struct NonRegularCase {
    const char* label;
    const char* suffix;  // after the store's name
    bool fifo;           // else a folder
    bool throughLink;    // the store is a symbolic link; the odd file sits beside its target
};

void PrintTo(const NonRegularCase& c, std::ostream* out) {
    *out << c.label;
}

class NonRegularFileTest : public SettingsStoreRecoveryTest,
                           public ::testing::WithParamInterface<NonRegularCase> {};

// The store is opened in a child because opening a FIFO can block for ever when nobody has the
// other end; a hang then costs one process and not the whole test run.
TEST_P(NonRegularFileTest, IsRefusedAtOnceAndLeftAsItIs) {
    const NonRegularCase& c = GetParam();
    std::string real = path();
    if (c.throughLink) {
        real = dir_.file("elsewhere/" + std::string(SettingsStore::kFileName));
        ASSERT_EQ(::mkdir(dir_.file("elsewhere").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(real.c_str(), path().c_str()), 0);
    }
    // With a suffix, an ordinary store has to exist first, and closing it makes SQLite delete its
    // log and index, which frees those names. Without one, the odd file takes the store's own
    // place, so nothing may be written there.
    if (std::string(c.suffix) != "") writeClosedStore({{"k", 1}});
    const std::string odd = real + c.suffix;
    ASSERT_EQ(c.fifo ? ::mkfifo(odd.c_str(), 0600) : ::mkdir(odd.c_str(), 0700), 0);

    const pid_t pid = testsupport::startChild("settings-open-non-regular", {path()});
    ASSERT_GT(pid, 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // waitpid() with WNOHANG returns 0 while the child is still running, so the loop polls every
    // 10 ms until it ends or the 20 seconds are over.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "the open hung on " << odd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat info;
    // lstat() looks at the entry itself and would not follow a link put in its place, so it shows
    // that the FIFO or folder was left there.
    ASSERT_EQ(::lstat(odd.c_str(), &info), 0);
    EXPECT_EQ(c.fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode), true);
    EXPECT_FALSE(setAside());
}

// In the linked cases the log and index belong beside the link's target, where SQLite puts them,
// so a check of the names beside the link alone would miss them.
INSTANTIATE_TEST_SUITE_P(
    Files, NonRegularFileTest,
    ::testing::Values(NonRegularCase{"fifoStore", "", true, false},
                      NonRegularCase{"fifoLog", "-wal", true, false},
                      NonRegularCase{"folderStore", "", false, false},
                      NonRegularCase{"fifoLogBesideTheLinkedFile", "-wal", true, true},
                      NonRegularCase{"folderIndexBesideTheLinkedFile", "-shm", false, true}),
    [](const ::testing::TestParamInfo<NonRegularCase>& info) { return info.param.label; });

TEST_F(SettingsStoreRecoveryTest, ABatchLandsWholeWithTheSyncsOfOneSet) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    ASSERT_TRUE(store.setInt("warm", 1));
    testsupport::SyncWatchVfs watch;
    // The store's connection was opened before the watch: reopen through it. The first write
    // after opening starts the log afresh, which costs a sync of its own.
    store.open(path());
    ASSERT_TRUE(store.setInt("warm", 2));

    watch.resetCount();
    ASSERT_TRUE(store.setInt("single", 1));
    // The cost of one set is measured, not assumed, so the batch is compared with what this SQLite
    // build really does.
    const int syncsOfOneSet = watch.syncs();
    EXPECT_GE(syncsOfOneSet, 1) << "an acknowledged set reached the disk without a sync";

    watch.resetCount();
    store.beginBatch();
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(store.setInt("batch" + std::to_string(i), i));
    // An inner batch only nests: its endBatch() answers true but writes nothing, and flush()
    // writes nothing either while the outer batch is open.
    store.beginBatch();
    EXPECT_TRUE(store.setInt("nested", 1));
    EXPECT_TRUE(store.endBatch());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(watch.syncs(), 0) << "nothing is written before the batch ends";
    EXPECT_EQ(onDisk("batch0"), -1);
    // The outermost end writes all twelve values in one transaction, hence the sync count of a
    // single set.
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(watch.syncs(), syncsOfOneSet);
    EXPECT_EQ(onDisk("batch10"), 10);
    EXPECT_EQ(onDisk("nested"), 1);
    // The watch was declared after the store and is destroyed before it, so the store has to give
    // up its connection through the watch first.
    store.close();
}

}  // namespace
