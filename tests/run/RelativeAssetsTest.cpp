// The game started with --assets relative to the working folder, as a player types it: every
// picture is found and the title shows (it used to be a black screen that still exited 0).
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "ports/sdl/Runner.h"
#include "support/HeadlessApp.h"
#include "support/ScratchDir.h"

namespace {

TEST(RelativeAssetsTest, ARelativeAssetFolderShowsTheTitleWithAllItsPictures) {
    testsupport::ScratchDir store;
    testsupport::freshProcessState();
    char before[PATH_MAX];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir(TWINESTEP_SOURCE_DIR), 0);
    std::vector<std::string> args = {"twinestep",  "--headless", "--frames", "3",
                                     "--data-dir", store.path(), "--assets", "assets"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    engine::LogCapture log(true);
    GameApp app;
    const int code = runDesktop(static_cast<int>(argv.size()), argv.data(), app);
    ASSERT_EQ(::chdir(before), 0);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(engine::FileUtils::getInstance().getAssetRoot(),
              std::string(TWINESTEP_SOURCE_DIR) + "/assets");
    EXPECT_FALSE(log.contains("not found")) << log.lines().front();
    EXPECT_FALSE(log.contains("cannot be loaded"));
    EXPECT_FALSE(log.contains("the title scene could not be built"));
    testsupport::freshProcessState();
}

}  // namespace
