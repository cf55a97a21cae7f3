// The asset folder named relative to the working folder loads as a full path does: every sheet
// finds its texture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GameApp.h"
#include "desktop/Runner.h"
#include "engine/Log.h"
#include "support/HeadlessApp.h"
#include "support/ScratchDir.h"

namespace {

TEST(RelativeAssetsTest, ARelativeAssetFolderLoadsEverySheet) {
    testsupport::ScratchDir store;
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(TWINESTEP_SOURCE_DIR), 0);
    testsupport::freshProcessState();
    std::vector<std::string> args = {"twinestep", "--headless", "--frames",   "3",
                                     "--assets",  "assets",     "--data-dir", store.path()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    int code = -1;
    engine::LogCapture log(true);
    {
        GameApp app;
        code = runDesktop(static_cast<int>(argv.size()), argv.data(), app);
    }
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.count("not found"), 0);
    EXPECT_EQ(log.count("cannot be loaded"), 0);
    testsupport::freshProcessState();
}

}  // namespace
