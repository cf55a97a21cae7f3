/*
 * Dirties the process-wide services on purpose, calls resetProcessServices() and checks that
 * nothing of the earlier state shows through. Two of the tests also register callbacks with
 * addServiceReset(), which work through the file-level resetsRun and saveOnReset. A callback stays
 * registered after its test ends and runs again at later resets, so it has to be harmless when its
 * own test is not running.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ProcessServices.h"
#include "engine/Scene.h"
#include "engine/store/SettingsStore.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

int resetsRun = 0;
void countReset() {
    ++resetsRun;
}

// A service that saves a value as it is reset, once.
bool saveOnReset = false;
// The flag drops before the write, so only a reset that a test has armed saves anything.
void saveAsReset() {
    if (!saveOnReset) return;
    saveOnReset = false;
    SettingsStore::getInstance().setInt("saved.on.reset", 1);
}

TEST(ProcessServicesTest, TheResetLeavesNoSceneSourceFolderOrCallOfTheLastRun) {
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    Director::getInstance().stepFrame();
    ASSERT_EQ(Director::getInstance().getRunningScene(), scene.get());
    // Seeding twice with 7 rewinds the source: without a reset, the next random32() would return
    // the value in seeded again.
    seedRandom(7);
    const uint32_t seeded = random32();
    seedRandom(7);
    setWallClock([] { return std::time_t(5); });
    SettingsStore::setDataDir("/nonexistent/twinestep-last-run");
    AudioEngine::getInstance().stopAllEffects();
    ASSERT_FALSE(AudioEngine::getInstance().getCalls().empty());

    resetProcessServices();

    EXPECT_EQ(Director::getInstance().getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance().getFrameCount(), 0u);
    // The one reference left is the test's own RefPtr.
    EXPECT_EQ(scene->getReferenceCount(), 1) << "the director still holds the old scene";
    EXPECT_NE(random32(), seeded) << "the seeded source outlived the reset";
    EXPECT_NE(wallClockNow(), std::time_t(5));
    EXPECT_NE(SettingsStore::getDataDir(), "/nonexistent/twinestep-last-run");
    EXPECT_TRUE(AudioEngine::getInstance().getCalls().empty());
}

TEST(ProcessServicesTest, AnAddedResetRunsOnceForEachResetHoweverOftenItWasAdded) {
    resetsRun = 0;
    addServiceReset(&countReset);
    addServiceReset(&countReset);
    // A null callback has to be tolerated here and by both resets below.
    addServiceReset(nullptr);
    resetProcessServices();
    EXPECT_EQ(resetsRun, 1);
    resetProcessServices();
    EXPECT_EQ(resetsRun, 2);
}

// The store is reset after every service that may still write to it, into the run's own folder.
TEST(ProcessServicesTest, AServiceThatSavesAsItIsResetSavesIntoTheRunsStore) {
    testsupport::ScratchDir dir;
    SettingsStore::setDataDir(dir.path());
    addServiceReset(&saveAsReset);
    saveOnReset = true;
    resetProcessServices();
    EXPECT_NE(SettingsStore::getDataDir(), dir.path());
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.file(SettingsStore::kFileName)));
    EXPECT_EQ(store.getInt("saved.on.reset", 0), 1);
}

}  // namespace
