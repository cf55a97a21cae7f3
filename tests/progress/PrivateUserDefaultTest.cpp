/*
 * Checks the typed getters and setters of the saved progress against a real settings file in a
 * scratch folder. The data folder is state shared by the whole process: the fixture points it at
 * the scratch folder before a test and resets it afterwards. Values are set through the class
 * under test, then read back both through its getter and through a second store opened on the same
 * file, which tells a value held in memory from one that reached the disk. One test saves from a
 * child process that gets killed, to show that a setter needs no later flush or close.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <memory>

#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/ChildProcess.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"

using engine::SettingsStore;

namespace {

// Child: saves some progress in the data folder named by $TWINESTEP_DATA_DIR and is killed
// straight after, with no chance to close anything.
int saveProgressThenDie(const std::vector<std::string>&) {
    // Exit code 3 marks a refused save, so the parent can tell it from the expected death by
    // signal.
    if (!PrivateUserDefault::setClearCount(12, 4) || !PrivateUserDefault::setSound(false) ||
        !PrivateUserDefault::setTotalStages(80))
        return 3;
    // SIGKILL cannot be caught, so no destructor or exit handler runs that might still write the
    // values out.
    std::raise(SIGKILL);
    return 4;
}
// The initialiser registers the action before main runs. The name has to match the one that
// ProgressSurvivesARestartOfTheGame passes to runChild.
const bool kSaveProgress =
    testsupport::registerChildAction("progress-save-then-die", saveProgressThenDie);

class PrivateUserDefaultTest : public ::testing::Test {
  protected:
    // The setters and getters take no store argument, so the folder has to be in place before a
    // test calls them.
    void SetUp() override { SettingsStore::setDataDir(dir_.path()); }
    void TearDown() override { SettingsStore::setDataDir(""); }

    // A second, independent reader of the same file: what it sees is on disk.
    std::unique_ptr<SettingsStore> readFromDisk() const {
        // A new object for each call, so it holds nothing from an earlier read or from the store
        // that did the writing.
        auto store = std::make_unique<SettingsStore>();
        store->open(dir_.file(SettingsStore::kFileName));
        return store;
    }

    // As a member it lives until after TearDown, so the store is pointed elsewhere before the
    // folder object goes away.
    testsupport::ScratchDir dir_;
};

TEST_F(PrivateUserDefaultTest, AFreshInstallAnswersTheDefaultsAndWritesNothing) {
    EXPECT_FALSE(PrivateUserDefault::getInitialLaunch());
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 0);
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 0);
    EXPECT_EQ(PrivateUserDefault::getCurrentStage(), 1);
    EXPECT_FALSE(PrivateUserDefault::getIsPauseInBG());
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getMaxUnlockedSkin(), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalStages(), 70);
    EXPECT_FALSE(PrivateUserDefault::getIsReviewDone());
    EXPECT_FALSE(PrivateUserDefault::getIsTutorialDone());
    // 70 is the default number of stages and 71 the first id past it; both answer the same
    // defaults as the low ids.
    for (int id : {1, 12, 70, 71}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(PrivateUserDefault::getStageUnlocked(id));
        EXPECT_FALSE(PrivateUserDefault::getStageCleared(id));
        EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(id), 0);
        EXPECT_EQ(PrivateUserDefault::getPlayCount(id), 0);
        EXPECT_EQ(PrivateUserDefault::getClearCount(id), 0);
        EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(id), 0);
        EXPECT_EQ(PrivateUserDefault::getCurrentSkin(id), 0);
        EXPECT_FALSE(PrivateUserDefault::getExistsNewSkin(id));
    }
    // No row at all: a getter that answers its default must not store that default. The query goes
    // through the sqlite3 command line tool, so it does not depend on the store's own reading
    // code.
    EXPECT_EQ(
        testsupport::runCommandOutput("sqlite3 -batch '" + dir_.file(SettingsStore::kFileName) +
                                      "' 'SELECT count(*) FROM settings'"),
        "0\n");
}

TEST(PrivateUserDefaultKeyTest, BuildsKeysWithThePrefix) {
    EXPECT_EQ(PrivateUserDefault::getKeyName("LaunchCount"), "Twinestep_LaunchCount");
    EXPECT_EQ(PrivateUserDefault::getKeyName("ClearCount_%d", 12), "Twinestep_ClearCount_12");
    EXPECT_EQ(PrivateUserDefault::getKeyName("ScoreWithStage%d", 12), "Twinestep_ScoreWithStage12");
    EXPECT_EQ(PrivateUserDefault::getKeyName("PlayCount_%d", -3), "Twinestep_PlayCount_-3");
    // The largest int, with ten digits, must come out whole.
    EXPECT_EQ(PrivateUserDefault::getKeyName("Skin_%d", 2147483647), "Twinestep_Skin_2147483647");
    // Only the first "%d" is filled; nothing is read as a printf directive.
    EXPECT_EQ(PrivateUserDefault::getKeyName("%s%n_%d_%d", 5), "Twinestep_%s%n_5_%d");
}

// The key is spelled out with its prefix instead of being built by getKeyName, so a change to the
// key format, which would orphan progress already saved, fails here. The std::function members let
// plain static functions and lambdas bound to one stage share a table.
struct IntItem {
    const char* key;
    std::function<bool(int)> set;
    std::function<int()> get;
};

struct BoolItem {
    const char* key;
    std::function<bool(bool)> set;
    std::function<bool()> get;
};

TEST_F(PrivateUserDefaultTest, EveryIntegerItemIsWrittenThroughUnderItsKey) {
    using P = PrivateUserDefault;
    // The items kept per stage are bound to stage 12, so their keys end in 12 and their setters
    // take just a value like the others.
    const std::vector<IntItem> items = {
        {"Twinestep_LaunchCount", P::setLaunchCount, P::getLaunchCount},
        {"Twinestep_TotalScore", P::setTotalScore, P::getTotalScore},
        {"Twinestep_CurrentStage", P::setCurrentStage, P::getCurrentStage},
        {"Twinestep_TotalPlayCount", P::setTotalPlayCount, P::getTotalPlayCount},
        {"Twinestep_TotalClearCount", P::setTotalClearCount, P::getTotalClearCount},
        {"Twinestep_MaxUnlockedSkin", P::setMaxUnlockedSkin, P::getMaxUnlockedSkin},
        {"Twinestep_TotalStages", P::setTotalStages, P::getTotalStages},
        {"Twinestep_ScoreWithStage12", [](int v) { return P::setBestScoreWithStage(12, v); },
         [] { return P::getBestScoreWithStage(12); }},
        {"Twinestep_PlayCount_12", [](int v) { return P::setPlayCount(12, v); },
         [] { return P::getPlayCount(12); }},
        {"Twinestep_ClearCount_12", [](int v) { return P::setClearCount(12, v); },
         [] { return P::getClearCount(12); }},
        {"Twinestep_UnlockedSkin_12", [](int v) { return P::setUnlockedSkin(12, v); },
         [] { return P::getUnlockedSkin(12); }},
        {"Twinestep_CurrentSkin_12", [](int v) { return P::setCurrentSkin(12, v); },
         [] { return P::getCurrentSkin(12); }},
    };
    // Goes up before each use, so the twelve items get 1001 to 1012 and a value left by another
    // item cannot pass for the right one.
    int value = 1000;
    for (const IntItem& item : items) {
        SCOPED_TRACE(item.key);
        ++value;
        EXPECT_TRUE(item.set(value));
        EXPECT_EQ(item.get(), value);
        auto disk = readFromDisk();
        // The fallback -1 is never written, so a missing key fails instead of looking like a
        // match.
        EXPECT_EQ(disk->getInt(item.key, -1), value);
    }
    // Stage 12's values did not leak into its neighbours.
    EXPECT_EQ(P::getClearCount(1), 0);
    // As text, the keys of stages 1 and 120 are a shortened and a lengthened form of stage 12's
    // key.
    EXPECT_EQ(P::getClearCount(120), 0);
}

TEST_F(PrivateUserDefaultTest, EveryBooleanItemIsWrittenThroughUnderItsKey) {
    using P = PrivateUserDefault;
    const std::vector<BoolItem> items = {
        {"Twinestep_InitialLaunch", P::setInitialLaunch, P::getInitialLaunch},
        {"Twinestep_Sound", P::setSound, P::getSound},
        {"Twinestep_IsPauseBG", P::setIsPauseInBG, P::getIsPauseInBG},
        {"Twinestep_IsReviewDone", P::setIsReviewDone, P::getIsReviewDone},
        {"Twinestep_IsTutorialDone", P::setIsTutorialDone, P::getIsTutorialDone},
        {"Twinestep_StageUnlocked_12", [](bool v) { return P::setStageUnlocked(12, v); },
         [] { return P::getStageUnlocked(12); }},
        {"Twinestep_StageCleared_12", [](bool v) { return P::setStageCleared(12, v); },
         [] { return P::getStageCleared(12); }},
        {"Twinestep_ExistsNewSkin_12", [](bool v) { return P::setExistsNewSkin(12, v); },
         [] { return P::getExistsNewSkin(12); }},
    };
    for (const BoolItem& item : items) {
        SCOPED_TRACE(item.key);
        // The opposite of the default, then back.
        const bool changed = !item.get();
        // Both directions are written because a setter that ignored its argument could pass one of
        // them by luck.
        EXPECT_TRUE(item.set(changed));
        EXPECT_EQ(item.get(), changed);
        // The fallback is the opposite of the expected value, so a key that is not on disk fails
        // the check.
        EXPECT_EQ(readFromDisk()->getBool(item.key, !changed), changed);
        EXPECT_TRUE(item.set(!changed));
        EXPECT_EQ(readFromDisk()->getBool(item.key, changed), !changed);
    }
    // Pins the column type too: a bool is stored as an integer, not as text such as "true".
    EXPECT_EQ(testsupport::runCommandOutput(
                  "sqlite3 -batch '" + dir_.file(SettingsStore::kFileName) +
                  "' \"SELECT typeof(value) FROM settings WHERE key='Twinestep_Sound'\""),
              "integer\n");
}

TEST_F(PrivateUserDefaultTest, ProgressSurvivesARestartOfTheGame) {
    int status =
        testsupport::runChild("progress-save-then-die", {}, {"TWINESTEP_DATA_DIR=" + dir_.path()});
    // A refused save (exit code 3) or a child that outlived its signal (exit code 4) stops the
    // test here, before the values are read.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    // This process opens the store afresh, as the next launch would.
    SettingsStore::setDataDir(dir_.path());
    // The three saved values differ from the defaults 0, true and 70, so answers from an empty
    // store would fail.
    EXPECT_EQ(PrivateUserDefault::getClearCount(12), 4);
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getTotalStages(), 80);
}

TEST_F(PrivateUserDefaultTest, TypedValuesOfEveryKindRoundTrip) {
    // One key takes a float, texts, an int and a bool in turn, so each write also has to replace a
    // value of another type.
    const std::string key = PrivateUserDefault::getKeyName("Extra");
    // 0.25 has an exact binary form, which is why comparing it with plain equality works after the
    // round trip.
    EXPECT_TRUE(PrivateUserDefault::setValue(key, 0.25f));
    EXPECT_EQ(PrivateUserDefault::getValue(key, 0.f), 0.25f);
    // A literal must reach the text overloads, not the bool ones.
    EXPECT_TRUE(PrivateUserDefault::setValue(key, "\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97"));
    // The default is a literal too. In C++ a pointer turns into bool by a built-in conversion,
    // which wins over building a std::string, so without an overload for const char* this call
    // would pick bool.
    EXPECT_EQ(PrivateUserDefault::getValue(key, "default"), "\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97");
    EXPECT_EQ(readFromDisk()->getString(key, ""), "\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\x97");
    EXPECT_TRUE(PrivateUserDefault::setValue(key, std::string("plain")));
    EXPECT_EQ(PrivateUserDefault::getValue(key, std::string()), "plain");
    EXPECT_EQ(PrivateUserDefault::getValue(PrivateUserDefault::getKeyName("Absent"), "fallback"),
              "fallback");
    EXPECT_TRUE(PrivateUserDefault::setValue(key, 7));
    EXPECT_EQ(PrivateUserDefault::getValue(key, 0), 7);
    EXPECT_TRUE(PrivateUserDefault::setValue(key, true));
    EXPECT_TRUE(PrivateUserDefault::getValue(key, false));
}

TEST_F(PrivateUserDefaultTest, GettersReadTheStoreEveryTime) {
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 0);
    // Writes to the store directly, past PrivateUserDefault; a copy cached there by the first read
    // would still answer 0.
    SettingsStore::getInstance().setInt("Twinestep_LaunchCount", 6);
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 6);
}

TEST_F(PrivateUserDefaultTest, WhenTheDiskRefusesTheGameGoesOnWithTheValuesInMemory) {
    // A plain file stands where a parent folder is needed, so no data folder can be made below it.
    const std::string blocker = dir_.write("blocker", "a file where the folder should be");
    // Has to exist before the store is moved and written to, or the failure line would be missed.
    engine::LogCapture capture(true);
    SettingsStore::setDataDir(blocker + "/data");
    // False reports only that the save failed; the value is still taken, as the getter shows next.
    EXPECT_FALSE(PrivateUserDefault::setLaunchCount(3));
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 3);
    EXPECT_FALSE(PrivateUserDefault::setStageUnlocked(1, true));
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(1));
    EXPECT_TRUE(capture.contains("could not save \"Twinestep_LaunchCount\""));
}

}  // namespace
