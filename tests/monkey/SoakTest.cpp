// Each mechanic played for a long while in the whole app keeps its memory flat. The length comes
// from TWINESTEP_SOAK_FRAMES (36000, ten simulated minutes, for the full soak; a short one by
// default).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "InProcessApp.h"
#include "MechanicSoak.h"

namespace {

constexpr uint64_t kDefaultFrames = 3600;

uint64_t soakFrames() {
    const char* text = std::getenv("TWINESTEP_SOAK_FRAMES");
    if (!text || !*text) return kDefaultFrames;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end && *end == '\0' && value > 0 ? value : kDefaultFrames;
}

class SoakTest : public ::testing::TestWithParam<int> {};

TEST_P(SoakTest, LongPlayKeepsNodesAndMemoryFlat) {
    monkey::InProcessApp app;
    ASSERT_TRUE(app.launch(monkey::soakAppOptions(GetParam()))) << app.failure();
    monkey::SoakOptions options;
    options.mechanic = GetParam();
    options.frames = soakFrames();
    monkey::SoakReport report;
    {
        monkey::QuietStdout quiet;
        report = monkey::soakMechanic(app, options);
    }
    std::printf("soak of mechanic %d: %s\n", GetParam(), report.summary().c_str());
    EXPECT_TRUE(report.problems.empty()) << report.summary();
    EXPECT_EQ(report.frames, options.frames);
    EXPECT_GE(report.runs, 1);
    EXPECT_GT(report.bestScore, 0) << "the rope was not flown";
}

INSTANTIATE_TEST_SUITE_P(Mechanics, SoakTest, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mechanic" + std::to_string(info.param);
                         });

}  // namespace
