/*
 * Drives SettingsStore against real SQLite files in a scratch folder, from plain round trips to
 * killed processes, corrupt files, full disks and moved data folders. Most tests write through one
 * store, end it by scope or close(), then open a second one on the same path, because only a new
 * store shows what the file holds rather than what memory remembers. Two actions registered under
 * names run in child processes, so that a death or a read by another process is real. The data
 * folder and the durable-write listener are static state of SettingsStore, so the tests that set
 * them put them back before they end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/RunCommand.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"

using engine::SettingsStore;

namespace {

// Child: sets args[1] to the integer args[2] in the store at args[0], then dies without any
// clean-up, as a killed game would.
int writeThenDie(const std::vector<std::string>& args) {
    SettingsStore store;
    // The codes 2 and 3 tell a failed open from a failed set; the parent expects death by a
    // signal, so either of them fails its first check.
    if (args.size() != 3 || !store.open(args[0])) return 2;
    if (!store.setInt(args[1], std::atoi(args[2].c_str()))) return 3;
    // SIGKILL cannot be caught, so no destructor or exit handler runs and whatever reaches the
    // file must have got there during setInt. The return after it is reached only if the signal
    // does not end the process.
    std::raise(SIGKILL);
    return 4;
}
// Registered while static objects are initialised, so the name is known before any test runs. The
// same string is passed to runChild, and the two must stay equal.
const bool kWriteThenDie =
    testsupport::registerChildAction("settings-write-then-die", writeThenDie);

// Child: exits 0 when the store at args[0] holds args[2] under args[1].
int readAndCompare(const std::vector<std::string>& args) {
    SettingsStore store;
    if (args.size() != 3 || !store.open(args[0])) return 2;
    // The fallback differs from the text the parent expects, so a missing key gives exit code 1
    // instead of passing for a match.
    return store.getString(args[1], "<absent>") == args[2] ? 0 : 1;
}
const bool kReadAndCompare = testsupport::registerChildAction("settings-read", readAndCompare);

// Gives each test a folder of its own and a capture of the log, since several cases check the
// wording of a warning and one checks that nothing was logged.
class SettingsStoreTest : public ::testing::Test {
  protected:
    std::string path() const { return dir_.file(SettingsStore::kFileName); }

    testsupport::ScratchDir dir_;
    engine::LogCapture capture_{true};
};

TEST_F(SettingsStoreTest, TypedValuesComeBackFromMemoryAndFromTheFile) {
    // Holds a three-byte UTF-8 character, both kinds of quote and a whole SQL statement, so the
    // value comes back intact only if it is never read as part of a statement.
    const std::string text = "\xE3\x81\x82 'quoted' \"and\" ; DROP TABLE settings;";
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path()));
        EXPECT_TRUE(store.setBool("flag", true));
        EXPECT_TRUE(store.setInt("low", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store.setInt("high", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store.setFloat("ratio", 0.1f));
        // Needs all nine digits a float can carry.
        EXPECT_TRUE(store.setFloat("third", 1.f / 3.f));
        EXPECT_TRUE(store.setString("text", text));
        EXPECT_TRUE(store.setString("empty", ""));
        EXPECT_TRUE(store.setInt("replaced", 1));
        // The later set of a key wins, and the check after reopening expects 2 in the file.
        EXPECT_TRUE(store.setInt("replaced", 2));
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(store.getInt("high", 0), std::numeric_limits<int>::max());
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_TRUE(reopened.getBool("flag", false));
    EXPECT_EQ(reopened.getInt("low", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened.getInt("high", 0), std::numeric_limits<int>::max());
    // Floats are compared exactly, not within a tolerance, so the stored form must give back the
    // very same bits.
    EXPECT_EQ(reopened.getFloat("ratio", 0.f), 0.1f);
    EXPECT_EQ(reopened.getFloat("third", 0.f), 1.f / 3.f);
    EXPECT_EQ(reopened.getString("text", ""), text);
    // An empty string is a stored value, not an absent one: hasKey is true and getString answers
    // "" although the default is "default".
    EXPECT_TRUE(reopened.hasKey("empty"));
    EXPECT_EQ(reopened.getString("empty", "default"), "");
    EXPECT_EQ(reopened.getInt("replaced", 0), 2);
    EXPECT_FALSE(reopened.hasKey("never"));
    // Ordinary opens, sets and reads must log nothing at all, so a message added to the normal
    // path fails here.
    EXPECT_TRUE(capture_.lines().empty());
}

TEST_F(SettingsStoreTest, AbsentKeysAndValuesOfAnotherKindAnswerTheDefault) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    store.setString("word", "hello");
    store.setString("yes", "true");
    store.setFloat("real", 2.75f);
    store.setInt("count", 5);
    EXPECT_EQ(store.getInt("absent", 7), 7);
    EXPECT_EQ(store.getInt("word", 7), 7);
    EXPECT_EQ(store.getFloat("word", 1.5f), 1.5f);
    // Asked with both defaults, because a single question could not tell the default from a fixed
    // answer.
    EXPECT_TRUE(store.getBool("word", true));
    EXPECT_FALSE(store.getBool("word", false));
    EXPECT_TRUE(store.getBool("yes", false));
    // A real read as an integer loses its fraction: 2.75 gives 2, not 3.
    EXPECT_EQ(store.getInt("real", 0), 2);
    EXPECT_TRUE(store.getBool("count", false));
    EXPECT_EQ(store.getString("count", ""), "5");
    EXPECT_EQ(store.getFloat("count", 0.f), 5.f);
    store.setString("huge", "1e300");
    // 1e300 is far beyond the largest float, about 3.4e38, so it reads as infinity, while as an
    // integer it stops at the largest int instead of wrapping round.
    EXPECT_EQ(store.getFloat("huge", 0.f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getInt("huge", 0), std::numeric_limits<int>::max());
}

// Checks the stored types from outside the store: a bool is the integer 1, and text and reals keep
// their own types. The rows come in key order, not in the order they were set. The sqlite3 tool
// must be installed, and the path goes between single quotes, so it must not contain one.
TEST_F(SettingsStoreTest, TheTableIsReadableWithTheSqlite3Tool) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    store.setBool("flag", true);
    store.setInt("count", 42);
    store.setFloat("ratio", 0.5f);
    store.setString("name", "Ann");
    // While the store is still open: the values are in the write-ahead log.
    EXPECT_EQ(testsupport::runCommandOutput(
                  "sqlite3 -batch '" + path() +
                  "' 'SELECT key, typeof(value), value FROM settings ORDER BY key'"),
              "count|integer|42\nflag|integer|1\nname|text|Ann\nratio|real|0.5\n");
    // Write-ahead logging is recorded in the database file itself, so a separate connection
    // reports the mode the store chose.
    EXPECT_EQ(
        testsupport::runCommandOutput("sqlite3 -batch '" + path() + "' 'PRAGMA journal_mode'"),
        "wal\n");
}

TEST_F(SettingsStoreTest, AValueSurvivesTheDeathOfTheProcessThatSetIt) {
    int status = testsupport::runChild("settings-write-then-die", {path(), "LaunchCount", "31"});
    // WTERMSIG means something only for a child ended by a signal, so this has to be settled
    // first.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    EXPECT_EQ(store.getInt("LaunchCount", 0), 31);
    // And the other way round: another process sees what this one set.
    ASSERT_TRUE(store.setString("Greeting", "hi"));
    // The store is still open here, so the child must be able to open and read the file beside it.
    status = testsupport::runChild("settings-read", {path(), "Greeting", "hi"});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Makes a database that starts correctly but lacks its later pages. The 400 values of 100
// characters take at least 40,000 bytes, so half the file still ends well past the header. The
// inner scope closes the store before the file is read, as SQLite then brings the write-ahead log
// into the main file.
std::string realDatabaseCutInHalf(const std::string& scratchPath) {
    {
        SettingsStore store;
        store.open(scratchPath);
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i),
                            std::string(100, static_cast<char>('a' + i % 26)));
    }
    std::string bytes = testsupport::readWholeFile(scratchPath);
    std::remove(scratchPath.c_str());
    return bytes.substr(0, bytes.size() / 2);
}

// The seed is fixed, so two calls with the same count give the same bytes; the test with two
// corrupt files relies on this when it calls again to compare.
std::string randomBytes(size_t count) {
    std::mt19937 generator(12345);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

// One way of spoiling the file. makeBytes is a plain function pointer, so its lambdas cannot
// capture anything and are handed the scratch folder instead.
struct CorruptCase {
    const char* label;
    std::string (*makeBytes)(const testsupport::ScratchDir&);
};

void PrintTo(const CorruptCase& c, std::ostream* out) {
    *out << c.label;
}

// Takes the parameter through WithParamInterface because SettingsStoreTest already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class SettingsStoreCorruptTest : public SettingsStoreTest,
                                 public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsStoreCorruptTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
    const std::string bytes = GetParam().makeBytes(dir_);
    // SQLite takes an empty file for a new database, so empty bytes would not make a corrupt case.
    ASSERT_FALSE(bytes.empty());
    dir_.write(SettingsStore::kFileName, bytes);

    SettingsStore store;
    EXPECT_TRUE(store.open(path()));
    EXPECT_TRUE(store.isOpen());
    const std::string aside = path() + ".corrupt-1";
    EXPECT_TRUE(capture_.contains(path() + " is corrupt")) << capture_.lines().size();
    EXPECT_TRUE(capture_.contains("moved aside to " + aside));
    // The file set aside must match the broken one byte for byte, so nothing may write to it
    // before or after the move.
    EXPECT_EQ(testsupport::readWholeFile(aside), bytes);

    // The truncated database once held key1, so this shows that the new store starts empty and
    // salvages nothing.
    EXPECT_FALSE(store.hasKey("key1"));
    EXPECT_TRUE(store.setInt("fresh", 1));
    store.close();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_EQ(reopened.getInt("fresh", 0), 1);
}

// Only the truncated case begins as a genuine database; the zeros and the text lack the header
// SQLite expects at the front. The labels become test names, so each must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreCorruptTest,
    ::testing::Values(CorruptCase{"truncated",
                                  [](const testsupport::ScratchDir& d) {
                                      return realDatabaseCutInHalf(d.file("source.sqlite"));
                                  }},
                      CorruptCase{
                          "zeroFilled",
                          [](const testsupport::ScratchDir&) { return std::string(8192, '\0'); }},
                      CorruptCase{"randomBytes",
                                  [](const testsupport::ScratchDir&) { return randomBytes(5000); }},
                      CorruptCase{"textFile",
                                  [](const testsupport::ScratchDir&) {
                                      return std::string("LaunchCount=3\nSound=true\n");
                                  }}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return info.param.label; });

// With the name ending in 1 taken, the broken file must go to the next number and leave the
// earlier one untouched. Its log has to leave too, or it would lie beside the fresh database under
// the name SQLite looks for; it goes to corrupt-2-wal, still paired with its own file.
TEST_F(SettingsStoreTest, EachCorruptFileGetsItsOwnNameAndItsLogMovesWithIt) {
    dir_.write("settings.sqlite.corrupt-1", "an earlier one");
    dir_.write(SettingsStore::kFileName, randomBytes(3000));
    const std::string log = "stale write-ahead log of the broken file";
    dir_.write(std::string(SettingsStore::kFileName) + "-wal", log);

    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    EXPECT_EQ(testsupport::readWholeFile(path() + ".corrupt-1"), "an earlier one");
    EXPECT_EQ(testsupport::readWholeFile(path() + ".corrupt-2"), randomBytes(3000));
    EXPECT_EQ(testsupport::readWholeFile(path() + ".corrupt-2-wal"), log);
    EXPECT_TRUE(store.setBool("ok", true));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeMadeKeepsValuesInMemoryUntilItCan) {
    // A regular file where a folder should be: mkdir fails even for root.
    const std::string blocker = dir_.write("blocker", "not a folder");
    // Two folder levels are missing below the scratch folder, so once the blocker is gone the
    // store has to make both.
    const std::string blockedPath = blocker + "/data/" + SettingsStore::kFileName;

    SettingsStore store;
    EXPECT_FALSE(store.open(blockedPath));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(capture_.contains("cannot make the folder " + blocker + "/data"));

    // Dropping the messages from the open means the ones found below come from the sets and the
    // flush.
    capture_.clear();
    EXPECT_FALSE(store.setInt("LaunchCount", 3));
    EXPECT_FALSE(store.setBool("Sound", false));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(capture_.contains("could not save \"LaunchCount\""));
    EXPECT_TRUE(capture_.contains("could not save \"Sound\""));
    // A set that answers false has still changed the value in memory, so the game goes on with 3.
    EXPECT_EQ(store.getInt("LaunchCount", 0), 3);
    EXPECT_FALSE(store.getBool("Sound", true));

    // The disk takes writes again: the next set brings every waiting value with it.
    ASSERT_EQ(std::remove(blocker.c_str()), 0);
    // No second open is called: the set itself retries the path given to the failed open. Its true
    // answer covers the waiting LaunchCount and Sound as well, as the reopened store shows.
    EXPECT_TRUE(store.setInt("TotalScore", 9));
    EXPECT_TRUE(store.isOpen());
    store.close();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(blockedPath));
    EXPECT_EQ(reopened.getInt("LaunchCount", 0), 3);
    EXPECT_FALSE(reopened.getBool("Sound", true));
    EXPECT_EQ(reopened.getInt("TotalScore", 0), 9);
}

TEST_F(SettingsStoreTest, AFullDiskFailsEachSetAndTheValuesAreSavedOnceItFreesUp) {
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    ASSERT_TRUE(store.setInt("before", 1));
    const std::string bulky(200000, 'x');
    {
        // The limit lasts only to the end of this scope, and the set after it finds the disk
        // writable again.
        testsupport::FileSizeLimit full(1);
        EXPECT_FALSE(store.setString("bulky", bulky));
        // A small value fails too, and both values are then answered from memory.
        EXPECT_FALSE(store.setInt("during", 2));
        EXPECT_TRUE(capture_.contains("could not save \"during\""));
        EXPECT_EQ(store.getString("bulky", ""), bulky);
        EXPECT_EQ(store.getInt("during", 0), 2);
    }
    // Only "after" is set here, yet "bulky" and "during" must reach the file with it.
    EXPECT_TRUE(store.setInt("after", 3));
    store.close();

    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_EQ(reopened.getInt("before", 0), 1);
    EXPECT_EQ(reopened.getString("bulky", ""), bulky);
    EXPECT_EQ(reopened.getInt("during", 0), 2);
    EXPECT_EQ(reopened.getInt("after", 0), 3);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeOpenedForWritingIsStillReadAndCatchesUpLater) {
    {
        SettingsStore earlier;
        ASSERT_TRUE(earlier.open(path()));
        ASSERT_TRUE(earlier.setInt("LaunchCount", 41));
        ASSERT_TRUE(earlier.setInt("TotalScore", 800));
    }
    SettingsStore store;
    {
        // After a clean close, opening makes the write-ahead log's index anew, which a full disk
        // refuses.
        testsupport::FileSizeLimit full(1);
        // The open answers false because nothing can be written, but the values are loaded, so
        // false does not mean an empty store.
        EXPECT_FALSE(store.open(path()));
        EXPECT_TRUE(capture_.contains("read " + path() + " without writing"));
        EXPECT_EQ(store.getInt("LaunchCount", 0), 41);
        EXPECT_EQ(store.getInt("TotalScore", 0), 800);
        // Counts on from the value read: 41 becomes 42 in memory and waits, the kind of change
        // that would be lost or start again from 0 if the file had not been read.
        EXPECT_FALSE(store.setInt("LaunchCount", store.getInt("LaunchCount", 0) + 1));
    }
    {
        // Meanwhile another writer changes a value this store only read.
        SettingsStore other;
        ASSERT_TRUE(other.open(path()));
        ASSERT_TRUE(other.setInt("TotalScore", 950));
    }
    // The first write that succeeds must carry only the values this store set itself. LaunchCount
    // goes in as 42, but TotalScore was merely read as 800, and writing all of memory back would
    // undo the 950 of the other writer.
    EXPECT_TRUE(store.setBool("Sound", false));
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.getInt("TotalScore", 0), 950) << "the file's value, not the stale one";
    EXPECT_EQ(store.getInt("LaunchCount", 0), 42);
    store.close();
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_EQ(reopened.getInt("LaunchCount", 0), 42);
    EXPECT_EQ(reopened.getInt("TotalScore", 0), 950);
    EXPECT_FALSE(reopened.getBool("Sound", true));
}

TEST_F(SettingsStoreTest, AFolderWithUriCharactersIsReadWithoutWritingToo) {
    // In an SQLite URI a question mark or hash ends the path and %41 stands for the letter A, so
    // without escaping the name would lead to another file.
    const std::string folder = dir_.path() + "/odd ?#%41 name";
    const std::string oddPath = folder + "/" + SettingsStore::kFileName;
    {
        SettingsStore earlier;
        ASSERT_TRUE(earlier.open(oddPath));
        ASSERT_TRUE(earlier.setInt("LaunchCount", 7));
    }
    // Declared before the store, so the limit still holds while the store is destroyed.
    testsupport::FileSizeLimit full(1);
    SettingsStore store;
    EXPECT_FALSE(store.open(oddPath));
    EXPECT_EQ(store.getInt("LaunchCount", 0), 7);
}

// Goes up the order of precedence one step at a time: HOME, then XDG_DATA_HOME if it is absolute,
// then TWINESTEP_DATA_DIR, then the override. The game's folder name is added under the first two,
// while the last two are used as they stand. An empty override means none.
TEST_F(SettingsStoreTest, TheDataFolderComesFromTheOverrideThenTheEnvironment) {
    testsupport::ScopedEnvironment environment;
    SettingsStore::setDataDir("");
    environment.set("TWINESTEP_DATA_DIR", nullptr);
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("HOME", "/home/player");
    EXPECT_EQ(SettingsStore::getDataDir(), "/home/player/.local/share/twinestep");
    environment.set("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(SettingsStore::getDataDir(), "/home/player/.local/share/twinestep");
    environment.set("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(SettingsStore::getDataDir(), "/xdg/twinestep");
    environment.set("TWINESTEP_DATA_DIR", "/custom");
    EXPECT_EQ(SettingsStore::getDataDir(), "/custom");
    SettingsStore::setDataDir(dir_.path());
    EXPECT_EQ(SettingsStore::getDataDir(), dir_.path());
    SettingsStore::setDataDir("");
    EXPECT_EQ(SettingsStore::getDataDir(), "/custom");
}

TEST_F(SettingsStoreTest, TheSharedStoreOpensInTheDataFolderAndMovesWithIt) {
    testsupport::ScratchDir other;
    SettingsStore::setDataDir(dir_.path());
    SettingsStore& shared = SettingsStore::getInstance();
    EXPECT_EQ(shared.getPath(), path());
    ASSERT_TRUE(shared.setInt("where", 1));

    // Moving the folder carries no values along: the next getInstance answers for the new path,
    // where "where" is unknown, and going back finds the 1 still in the first file.
    SettingsStore::setDataDir(other.path() + "/nested/folder");
    EXPECT_EQ(SettingsStore::getInstance().getPath(),
              other.path() + "/nested/folder/" + SettingsStore::kFileName);
    EXPECT_FALSE(SettingsStore::getInstance().hasKey("where"));

    SettingsStore::setDataDir(dir_.path());
    EXPECT_EQ(SettingsStore::getInstance().getInt("where", 0), 1);
    // The override is static and would otherwise point later tests at a scratch folder that
    // belongs to this one.
    SettingsStore::setDataDir("");
}

}  // namespace

TEST_F(SettingsStoreTest, TheDurableWriteListenerHearsOnlyWritesThatReachedTheFile) {
    int heard = 0;
    // The listener is shared by all stores and holds a reference to a local counter, so it has to
    // be cleared before this test returns.
    SettingsStore::setDurableWriteListener([&] { ++heard; });
    const std::string blocker = dir_.write("blocker", "not a folder");
    SettingsStore blocked;
    blocked.open(blocker + "/data/" + SettingsStore::kFileName);
    EXPECT_FALSE(blocked.setInt("LaunchCount", 1));
    EXPECT_EQ(heard, 0);

    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    EXPECT_TRUE(store.setInt("LaunchCount", 2));
    EXPECT_TRUE(store.setBool("Sound", true));
    EXPECT_EQ(heard, 2);
    // A write it hears about is already in the file.
    SettingsStore::setDurableWriteListener([&] {
        SettingsStore reader;
        // A failed ASSERT leaves only the lambda, before the increment, so the count below would
        // be wrong as well.
        ASSERT_TRUE(reader.open(path()));
        EXPECT_EQ(reader.getInt("TotalScore", 0), 7);
        ++heard;
    });
    EXPECT_TRUE(store.setInt("TotalScore", 7));
    EXPECT_EQ(heard, 3);
    // A batch reaches the file once, at its outermost end, and is heard then.
    SettingsStore::setDurableWriteListener([&] {
        SettingsStore reader;
        ASSERT_TRUE(reader.open(path()));
        EXPECT_EQ(reader.getInt("BestScore", 0), 9);
        ++heard;
    });
    store.beginBatch();
    store.beginBatch();
    EXPECT_TRUE(store.setInt("TotalScore", 9));
    EXPECT_TRUE(store.setInt("BestScore", 9));
    // The inner end answers true but writes nothing, so the count stays at 3. The outer end writes
    // both values and is heard once, making 4 and not 5.
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(heard, 3);
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(heard, 4);
    SettingsStore::setDurableWriteListener(nullptr);
    EXPECT_TRUE(store.setInt("TotalScore", 8));
    EXPECT_EQ(heard, 4);
}
