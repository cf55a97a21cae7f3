// The game starts on a damaged settings database: the file is set aside and kept, a fresh store
// takes its place, and the game runs and saves on it. (The store's own handling of each kind of
// damage is covered with the store's tests; this is the game on top of it.)
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/GameFixture.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;

namespace {

// A real store with some progress, closed, as its bytes.
std::string savedStoreBytes(const std::string& scratchPath) {
    {
        SettingsStore store;
        store.open(scratchPath);
        for (int stage = 1; stage <= 300; ++stage) {
            store.setInt("Twinestep_ClearCount_" + std::to_string(stage), stage);
            store.setString("Twinestep_Note_" + std::to_string(stage), std::string(80, 'n'));
        }
    }
    std::string bytes = testsupport::readWholeFile(scratchPath);
    std::remove(scratchPath.c_str());
    return bytes;
}

std::string randomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator());
    return bytes;
}

struct DamageCase {
    const char* label;
    std::string (*damage)(const std::string& saved);
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.label;
}

const size_t kPageSize = 4096;

class CorruptStoreLaunchTest : public testsupport::GameFixture,
                               public ::testing::WithParamInterface<DamageCase> {
  protected:
    std::string storePath() const { return dataDir.file(SettingsStore::kFileName); }

    static bool launch() {
        engine::Director::getInstance().reset();
        GameApp app;
        return app.applicationDidFinishLaunching();
    }
};

TEST_P(CorruptStoreLaunchTest, TheGameStartsOnAFreshStoreAndKeepsTheDamagedOne) {
    const std::string damaged = GetParam().damage(savedStoreBytes(dataDir.file("source.sqlite")));
    dataDir.write(SettingsStore::kFileName, damaged);
    // Whatever was open goes; the launch opens the file as it now is.
    SettingsStore::setDataDir(dataDir.path());

    engine::LogCapture capture(true);
    ASSERT_TRUE(launch());
    const std::string aside = storePath() + ".corrupt-1";
    EXPECT_TRUE(capture.contains(storePath() + " is corrupt"));
    EXPECT_TRUE(capture.contains("moved aside to " + aside));
    EXPECT_EQ(testsupport::readWholeFile(aside), damaged) << "kept as it was, for inspection";

    // A fresh start: first launch, defaults, and the game plays on and saves.
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getClearCount(5), 0);
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(1));
    step(60);
    EXPECT_TRUE(PrivateUserDefault::setClearCount(5, 1));
    ASSERT_TRUE(launch());
    step(60);
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
    EXPECT_EQ(testsupport::queryInteger(
                  storePath(), "SELECT value FROM settings WHERE key = 'Twinestep_LaunchCount'"),
              2);
    EXPECT_EQ(testsupport::queryInteger(
                  storePath(), "SELECT value FROM settings WHERE key = 'Twinestep_ClearCount_5'"),
              1);
    EXPECT_FALSE(testsupport::pathExists(storePath() + ".corrupt-2")) << "set aside only once";
}

INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptStoreLaunchTest,
    ::testing::Values(
        DamageCase{"truncated",
                   [](const std::string& saved) { return saved.substr(0, saved.size() / 2); }},
        DamageCase{"zeroFilled",
                   [](const std::string& saved) { return std::string(saved.size(), '\0'); }},
        DamageCase{"randomBytes",
                   [](const std::string& saved) { return randomBytes(saved.size(), 7); }},
        // The header is whole; the pages after the first are noise.
        DamageCase{"pagesOverwritten",
                   [](const std::string& saved) {
                       return saved.substr(0, kPageSize) +
                              randomBytes(saved.size() - kPageSize, 11);
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.label; });

// A torn or garbage write-ahead log beside a sound database is not damage: SQLite ignores frames
// whose checksums fail, and the saved values are all there.
TEST_F(CorruptStoreLaunchTest, AGarbageWriteAheadLogLosesNothingAndSetsNothingAside) {
    dataDir.write(SettingsStore::kFileName, savedStoreBytes(dataDir.file("source.sqlite")));
    dataDir.write(std::string(SettingsStore::kFileName) + "-wal", randomBytes(3 * kPageSize, 5));
    // Whatever was open goes; the launch opens the file as it now is.
    SettingsStore::setDataDir(dataDir.path());

    engine::LogCapture capture(true);
    ASSERT_TRUE(launch());
    step(10);
    EXPECT_FALSE(capture.contains("corrupt"));
    EXPECT_EQ(PrivateUserDefault::getClearCount(5), 5);
    EXPECT_EQ(PrivateUserDefault::getClearCount(300), 300);
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 1);
    EXPECT_TRUE(PrivateUserDefault::setClearCount(5, 6));
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
}

}  // namespace
