// The runner's --autoplay: from the first run it is tapped into, the game plays on by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/HeadlessApp.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

namespace {

std::string setting(const std::string& store, const std::string& key) {
    std::string value = testsupport::runCommandOutput("sqlite3 '" + store +
                                                      "/settings.sqlite' \"SELECT value FROM "
                                                      "settings WHERE key = '" +
                                                      key + "'\"");
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

TEST(AttractModeTest, FromTheFirstRunItClearsAndGoesOnToTheNextStages) {
    testsupport::ScratchDir dir;
    const std::string store = dir.file("store");
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(store));
    // The title, then stage 1 on the stage select; nothing more is touched by the script.
    dir.write("script.txt", "@0 tap 160 284\n@90 tap 64.3 451.66\n@3000 quit\n");
    ASSERT_EQ(
        testsupport::runHeadlessApp(store, {"--autoplay", "--script", dir.file("script.txt")}), 0);
    EXPECT_EQ(setting(store, "Twinestep_StageCleared_1"), "1");
    EXPECT_EQ(setting(store, "Twinestep_StageCleared_2"), "1") << "it went on to the next stage";
    EXPECT_EQ(setting(store, "Twinestep_PlayCount_1"), "1") << "one run each, no retries";
}

// Nothing touched at all, on a fresh store: it presses the title's play button, skips the
// tutorial's opening, picks stage 1 on the stage select and goes on from there.
TEST(AttractModeTest, FromLaunchItStartsItsOwnRuns) {
    testsupport::ScratchDir dir;
    const std::string store = dir.file("store");
    ASSERT_EQ(testsupport::runHeadlessApp(store, {"--autoplay", "--frames", "3000"}), 0);
    EXPECT_EQ(setting(store, "Twinestep_IsTutorialDone"), "1");
    EXPECT_EQ(setting(store, "Twinestep_StageCleared_1"), "1");
    EXPECT_EQ(setting(store, "Twinestep_StageCleared_2"), "1") << "it picked the newest stage";
    EXPECT_EQ(setting(store, "Twinestep_PlayCount_1"), "1");
}

TEST(AttractModeTest, WithoutItTheRunWaitsOnItsHelpLayer) {
    testsupport::ScratchDir dir;
    const std::string store = dir.file("store");
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(store));
    dir.write("script.txt", "@0 tap 160 284\n@90 tap 64.3 451.66\n@3000 quit\n");
    ASSERT_EQ(testsupport::runHeadlessApp(store, {"--script", dir.file("script.txt")}), 0);
    EXPECT_EQ(setting(store, "Twinestep_StageCleared_1"), "");
    EXPECT_EQ(setting(store, "Twinestep_PlayCount_1"), "");
}

}  // namespace
