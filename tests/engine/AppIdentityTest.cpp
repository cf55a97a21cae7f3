// The engine takes the app's name, data-dir variable and design size from the identity the app
// installs, and works without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/AppIdentity.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "support/PrivateCopyWatch.h"
#include "support/ProcessState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// The fields are the app's name, its data-dir variable and its design size, in that order. The
// tests below spell these values out again in their expectations, so a change here has to be
// carried into them.
const AppIdentity kOtherApp{"otherapp", "OTHERAPP_HOME", {400.f, 600.f}};

using Environment = testsupport::ScopedEnvironment;

// The installed identity is shared by the whole process, so each test puts back the one it found.
class AppIdentityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = AppIdentity::current();
        testsupport::freshProcessState();
    }
    // The saved identity goes back in before the state is renewed, so that nothing set up
    // afterwards starts from the identity the test installed.
    void TearDown() override {
        AppIdentity::install(saved_);
        testsupport::freshProcessState();
    }

    // Tests change variables through this member. A null value stands for a variable that is not
    // set, which differs from setting one to an empty text.
    Environment environment;

  private:
    AppIdentity saved_;
};

class OtherApp : public Application {
  public:
    OtherApp() : Application(kOtherApp) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(AppIdentityTest, TheApplicationInstallsItsIdentityWhenBuilt) {
    // Clearing the identity first means the values read below can only have come from the
    // constructor of OtherApp.
    AppIdentity::install({});
    OtherApp app;
    EXPECT_EQ(AppIdentity::current().name, "otherapp");
    EXPECT_EQ(AppIdentity::current().dataDirVariable, "OTHERAPP_HOME");
    EXPECT_EQ(AppIdentity::current().designSize, Size(400.f, 600.f));
}

// Walks the sources from weakest to strongest by adding one at a time: HOME gives
// /home/player/.local/share/otherapp, XDG_DATA_HOME then wins with /xdg/otherapp, and the app's
// own variable beats both. That last one is taken as it stands, with no app name appended.
TEST_F(AppIdentityTest, TheDataFolderFollowsTheAppsVariableAndName) {
    AppIdentity::install(kOtherApp);
    environment.set("OTHERAPP_HOME", nullptr);
    // This identity does not name this variable, so its value must not show up in any of the three
    // answers.
    environment.set("TWINESTEP_DATA_DIR", "/not/this/app");
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("HOME", "/home/player");
    EXPECT_EQ(SettingsStore::getDataDir(), "/home/player/.local/share/otherapp");
    environment.set("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(SettingsStore::getDataDir(), "/xdg/otherapp");
    environment.set("OTHERAPP_HOME", "/custom");
    EXPECT_EQ(SettingsStore::getDataDir(), "/custom");
}

TEST_F(AppIdentityTest, WithoutAnIdentityThereIsNoDataFolderAndTheStoreStaysInMemory) {
    AppIdentity::install({});
    environment.set("TWINESTEP_DATA_DIR", "/not/this/app");
    // Both usual bases are set, so the empty answer below comes from the missing app name and not
    // from a bare environment.
    environment.set("XDG_DATA_HOME", "/xdg");
    environment.set("HOME", "/home/player");
    EXPECT_EQ(SettingsStore::getDataDir(), "");
    LogCapture capture;
    // The capture has to exist before this call, because the store reports the missing folder
    // while it is being set up.
    SettingsStore& store = SettingsStore::getInstance();
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(
        capture.contains("SettingsStore: no data folder (no $XDG_DATA_HOME or home); "
                         "settings are kept in memory only"));
    // False says the value was not stored for good; the read that follows still finds 3 in memory.
    EXPECT_FALSE(store.setInt("kept", 3));
    EXPECT_EQ(store.getInt("kept", 0), 3);
}

TEST_F(AppIdentityTest, TheNoFolderLineNamesTheAppsVariable) {
    // With the name empty and the variable unset there is again no folder, but the log line now
    // lists $OTHERAPP_HOME ahead of the other sources it tried.
    AppIdentity::install({"", "OTHERAPP_HOME", {400.f, 600.f}});
    environment.set("OTHERAPP_HOME", nullptr);
    LogCapture capture;
    SettingsStore::getInstance();
    EXPECT_TRUE(
        capture.contains("SettingsStore: no data folder (no $OTHERAPP_HOME, "
                         "$XDG_DATA_HOME or home); settings are kept in memory only"));
}

TEST_F(AppIdentityTest, TheStoresPrivateCopyFolderIsNamedAfterTheApp) {
    const struct {
        AppIdentity identity;
        std::string folderStart;
    } cases[] = {
        {kOtherApp, "otherapp-store-"},
        {{}, "settings-store-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folderStart);
        AppIdentity::install(c.identity);
        const testsupport::PrivateCopyWatch seen = testsupport::watchPrivateCopyOfALockedStore();
        EXPECT_EQ(seen.valueRead, 2) << "the change was not read from a private copy";
        // An assertion that stops the test, since the next line reads the first element.
        ASSERT_EQ(seen.foldersMade.size(), 1u);
        const std::string& folder = seen.foldersMade[0];
        // Six characters that differ from run to run follow the prefix, so only the length and the
        // start are compared: "otherapp-store-" has 15 characters and the folder name 21.
        ASSERT_EQ(folder.size(), c.folderStart.size() + 6) << folder;
        EXPECT_EQ(folder.substr(0, c.folderStart.size()), c.folderStart) << folder;
    }
}

TEST_F(AppIdentityTest, ViewsAndTheDirectorStartFromTheAppsDesignSize) {
    AppIdentity::install(kOtherApp);
    EXPECT_EQ(Director::getInstance().getVisibleSize(), Size(400.f, 600.f));
    RefPtr<View> view(new View("other", Size(800.f, 1600.f)));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(400.f, 600.f));
    // The width decides here: 800 / 400 = 2, while the height would give 1600 / 600, about 2.67.
    // At scale 2 the view shows 1600 / 2 = 800 points of height, more than the 600 of the design.
    EXPECT_FLOAT_EQ(view->getScale(), 2.f);
    EXPECT_EQ(view->getVisibleSize(), Size(400.f, 800.f));
}

TEST_F(AppIdentityTest, WithoutADesignSizeAViewShowsOnePointPerPixel) {
    AppIdentity::install({});
    RefPtr<View> view(new View("bare", Size(300.f, 500.f)));
    EXPECT_FLOAT_EQ(view->getScale(), 1.f);
    EXPECT_EQ(view->getVisibleSize(), Size(300.f, 500.f));
    // Pixels count down from the top and design points up from the bottom, so y becomes 500 - 100
    // = 400 while x stays 30.
    EXPECT_EQ(view->pixelToDesign(30.f, 100.f), Vec2(30.f, 400.f));
}

}  // namespace
