// The seeded monkey over the whole app, in a real JVM with the desktop host. The length and seed
// come from TWINESTEP_MONKEY_FRAMES and TWINESTEP_MONKEY_SEED (a short run by default).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "InProcessApp.h"
#include "Monkey.h"

namespace {

constexpr uint64_t kDefaultFrames = 60000;
constexpr uint64_t kDefaultSeed = 7;
// Screens that any seed's default-length run from a fresh install reaches; the others (the
// revive help, the prompt splash, every mechanic) are counted in the report.
const char* const kCoreScreens[] = {"title",         "stage select", "stage lock", "help",
                                    "skin selector", "pause",        "result",     "tutorial help",
                                    "tutorial play", "transition",   "play 1"};
constexpr int kFewestMechanicsPlayed = 6;

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end && *end == '\0' ? value : fallback;
}

TEST(MonkeyTest, SeededRunKeepsProgressSoundAndNodesBounded) {
    const uint64_t frames = fromEnvironment("TWINESTEP_MONKEY_FRAMES", kDefaultFrames);
    const uint64_t seed = fromEnvironment("TWINESTEP_MONKEY_SEED", kDefaultSeed);
    monkey::InProcessApp app;
    const monkey::AppOptions appOptions = monkey::appOptionsForSeed(seed);
    ASSERT_TRUE(app.launch(appOptions)) << app.failure();

    monkey::MonkeyOptions options;
    options.seed = seed;
    monkey::Monkey player(app, options);
    {
        monkey::QuietStdout quiet;
        player.run(frames);
    }
    const monkey::MonkeyReport& report = player.report();
    std::printf("monkey: seed %llu, window %gx%g, platform %d, %d stages cleared before\n  %s\n",
                static_cast<unsigned long long>(seed), appOptions.frameSize.width,
                appOptions.frameSize.height, static_cast<int>(appOptions.platform),
                appOptions.stagesCleared, report.summary().c_str());
    EXPECT_TRUE(report.problems.empty()) << report.summary();
    EXPECT_EQ(report.frames, frames);
    if (appOptions.stagesCleared == 0 && frames >= kDefaultFrames) {
        for (const char* screen : kCoreScreens)
            EXPECT_EQ(report.screensEntered.count(screen), 1u) << "never reached: " << screen;
        int mechanics = 0;
        for (int type = 1; type <= 10; ++type)
            mechanics +=
                static_cast<int>(report.screensEntered.count("play " + std::to_string(type)));
        EXPECT_GE(mechanics, kFewestMechanicsPlayed);
    }
}

}  // namespace
