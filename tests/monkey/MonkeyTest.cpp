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
// A fresh install on an Android phone; in the default length it reaches every screen.
constexpr uint64_t kDefaultSeed = 7;
const char* const kEveryScreen[] = {
    "title",         "stage select",  "stage lock",    "help",          "revive help",
    "skin selector", "skin lock",     "pause",         "revive",        "result",
    "prompt splash", "tutorial help", "tutorial play", "tutorial skip", "tutorial ending",
    "transition",    "play 1",        "play 2",        "play 3",        "play 4",
    "play 5",        "play 6",        "play 7",        "play 8",        "play 9",
    "play 10"};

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
    if (seed == kDefaultSeed && frames >= kDefaultFrames) {
        for (const char* screen : kEveryScreen)
            EXPECT_EQ(report.screensEntered.count(screen), 1u) << "never reached: " << screen;
    }
}

}  // namespace
