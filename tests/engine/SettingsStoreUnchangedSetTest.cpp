// A set of the value the file already holds writes nothing: a run's start sets flags that are
// mostly unchanged, and each sync costs a phone's flash a few milliseconds. Syncs are counted
// through SQLite's own file layer.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "support/ScratchDir.h"
#include "support/SyncWatchVfs.h"

using engine::SettingsStore;

namespace {

// `first` puts a value in the file and `again` is the set whose syncs are counted. `expected` is
// text whatever the type, as the file is read back with getString: a false flag is "0".
struct SetCase {
    const char* label;
    std::function<bool(SettingsStore&)> first;  // what the file holds
    std::function<bool(SettingsStore&)> again;  // the set repeated
    bool writes;                                // whether `again` must reach the file
    const char* key;
    const char* expected;  // the file's text for `key` afterwards
};

void PrintTo(const SetCase& c, std::ostream* out) {
    *out << c.label;
}

class SettingsStoreUnchangedSetTest : public ::testing::TestWithParam<SetCase> {
  protected:
    std::string path() const { return dir_.file(SettingsStore::kFileName); }
    // Opens a new store for each question, so the answer comes from the file and not from the
    // memory of the store under test, which may still be open.
    std::string readBack(const char* key) {
        SettingsStore reader;
        EXPECT_TRUE(reader.open(path()));
        return reader.getString(key, "<absent>");
    }

    testsupport::ScratchDir dir_;
    engine::LogCapture capture_{true};
};

TEST_P(SettingsStoreUnchangedSetTest, WritesOnlyWhatTheFileDoesNotHold) {
    const SetCase& c = GetParam();
    // Made before the store, because SQLite ties a connection to its file layer when it opens; it
    // also outlives the store, which ends with the inner scope.
    testsupport::SyncWatchVfs watch;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(path()));
        ASSERT_TRUE(c.first(store));
        // Shows that the watch does see this store's syncs; without it, the count of zero expected
        // below would prove nothing.
        ASSERT_GT(watch.syncs(), 0) << "a new value is synced";
        watch.resetCount();
        // A skipped write still answers true, since the file already holds the value and a caller
        // need not know the difference.
        EXPECT_TRUE(c.again(store)) << "answers as a write that reached the disk";
        if (c.writes)
            EXPECT_GT(watch.syncs(), 0);
        else
            EXPECT_EQ(watch.syncs(), 0);
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    EXPECT_EQ(readBack(c.key), c.expected);
}

// What counts as unchanged is the stored value with its type. The flag true over the integer 1 is
// the same and is skipped, but the text "7" over the integer 7 is written, although both read back
// as "7", so only the sync count tells them apart. A false flag for a key not yet stored is
// written too: absent is not the same as false.
INSTANTIATE_TEST_SUITE_P(
    Sets, SettingsStoreUnchangedSetTest,
    ::testing::Values(
        SetCase{"sameFlag", [](SettingsStore& s) { return s.setBool("IsPauseBG", false); },
                [](SettingsStore& s) { return s.setBool("IsPauseBG", false); }, false, "IsPauseBG",
                "0"},
        SetCase{
            "flagOverTheNumberItReadsAs", [](SettingsStore& s) { return s.setInt("IsPauseBG", 1); },
            [](SettingsStore& s) { return s.setBool("IsPauseBG", true); }, false, "IsPauseBG", "1"},
        SetCase{"sameCount", [](SettingsStore& s) { return s.setInt("CurrentStage", 12); },
                [](SettingsStore& s) { return s.setInt("CurrentStage", 12); }, false,
                "CurrentStage", "12"},
        SetCase{"sameText", [](SettingsStore& s) { return s.setString("Name", "rope"); },
                [](SettingsStore& s) { return s.setString("Name", "rope"); }, false, "Name",
                "rope"},
        SetCase{"changedFlag", [](SettingsStore& s) { return s.setBool("IsPauseBG", false); },
                [](SettingsStore& s) { return s.setBool("IsPauseBG", true); }, true, "IsPauseBG",
                "1"},
        SetCase{"changedCount", [](SettingsStore& s) { return s.setInt("CurrentStage", 12); },
                [](SettingsStore& s) { return s.setInt("CurrentStage", 13); }, true, "CurrentStage",
                "13"},
        SetCase{"textOverTheSameDigitsStoredAsANumber",
                [](SettingsStore& s) { return s.setInt("Name", 7); },
                [](SettingsStore& s) { return s.setString("Name", "7"); }, true, "Name", "7"},
        SetCase{"aKeyNotYetStored", [](SettingsStore& s) { return s.setInt("Other", 1); },
                [](SettingsStore& s) { return s.setBool("IsPauseBG", false); }, true, "IsPauseBG",
                "0"}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return info.param.label; });

// The first store remembers false while the file has come to hold 1. Comparing the new value with
// memory alone would skip the write and leave the other game's value, so the comparison has to
// take in what the file holds now.
TEST_F(SettingsStoreUnchangedSetTest, AValueAnotherGameChangedSinceIsWrittenAgain) {
    SettingsStore first;
    ASSERT_TRUE(first.open(path()));
    ASSERT_TRUE(first.setBool("IsPauseBG", false));
    {
        // A second game, refused the lock, merges its change as it ends.
        SettingsStore second;
        second.open(path());
        // Confirms that the second store really lacks the lock, as its change must arrive by the
        // merge when the scope ends.
        ASSERT_FALSE(second.isWriter());
        second.setBool("IsPauseBG", true);
    }
    ASSERT_EQ(readBack("IsPauseBG"), "1");
    EXPECT_TRUE(first.setBool("IsPauseBG", false));
    EXPECT_EQ(readBack("IsPauseBG"), "0") << "the first game's set lands over the other's value";
}

TEST_F(SettingsStoreUnchangedSetTest, ABatchOfUnchangedValuesWritesNothing) {
    testsupport::SyncWatchVfs watch;
    SettingsStore store;
    ASSERT_TRUE(store.open(path()));
    ASSERT_TRUE(store.setInt("TotalScore", 9));
    watch.resetCount();
    store.beginBatch();
    EXPECT_TRUE(store.setInt("TotalScore", 9));
    // Even inside an open batch an unchanged value is not counted as waiting, so the end has
    // nothing to write and still answers true.
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.endBatch());
    EXPECT_EQ(watch.syncs(), 0);
    store.beginBatch();
    EXPECT_TRUE(store.setInt("TotalScore", 9));
    // One changed value among unchanged ones is enough to make the batch write.
    EXPECT_TRUE(store.setInt("PlayCount_1", 1));
    EXPECT_TRUE(store.endBatch());
    EXPECT_GT(watch.syncs(), 0);
    EXPECT_EQ(readBack("PlayCount_1"), "1");
}

}  // namespace
