// The game executable hands --host-setting to the desktop Java host it starts: on a fresh store
// a replay opens the stage 2 lock dialog and taps its video button, which asks the host for a
// video only while the host says one is available.
#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"
#include "support/ScratchDir.h"

namespace {

// Past the first launch's tutorial (skipped), into the stage select, stage 2's lock dialog and
// its video button, in design points of the default 360 x 640 window.
constexpr const char* kToTheVideoButton =
    "@0 tap 160 284.44\n"
    "@90 tap 55.5 537.89\n"
    "@180 tap 128.1 451.66\n"
    "@240 tap 160 256\n"
    "@300 quit\n";

struct HostSettingCase {
    const char* name;
    std::string options;
    bool asksForTheVideo;
};

class HostSettingOptionTest : public ::testing::TestWithParam<HostSettingCase> {};

TEST_P(HostSettingOptionTest, ReachesTheHost) {
    testsupport::ScratchDir dir;
    const std::string script = dir.write("replay.txt", kToTheVideoButton);
    const std::string command =
        std::string(TWINESTEP_BINARY_DIR) + "/twinestep --headless" + " --data-dir " +
        dir.file("store") + " --assets " + TWINESTEP_SOURCE_DIR + "/assets --seed 1" +
        " --start-time 1798761600 --script " + script + " " + GetParam().options + " 2>/dev/null";
    const std::string printed = testsupport::runCommandOutput(command);
    ASSERT_NE(printed.find("host: getIsVideoAvailable()"), std::string::npos)
        << "the dialog asked the host\n"
        << printed;
    EXPECT_EQ(printed.find("host: showAdVideo()") != std::string::npos, GetParam().asksForTheVideo)
        << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, HostSettingOptionTest,
    ::testing::Values(HostSettingCase{"Default", "", true},
                      HostSettingCase{"NoVideo", "--host-setting video.available=false", false},
                      HostSettingCase{"VideoAndAnother",
                                      "--host-setting=ranking.available=true "
                                      "--host-setting video.available=true",
                                      true}),
    [](const ::testing::TestParamInfo<HostSettingCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
