/*
 * Checks how command line arguments become runner options, and which ones are refused with what
 * reason. The tests pass their arguments through the local parse helper to parseRunnerOptions,
 * then look at the options or at the error text. One test goes the other way as well: it turns
 * parsed options into the text kept with a recording and parses that again. Options may be spelled
 * "--name value" or "--name=value", and numbers are tried at both ends of their ranges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/RunnerOptions.h"

using driver::parseRunnerOptions;
using driver::RunnerOptionsResult;

namespace {

// Puts a program name in front, as in a real argv, so that the tests list only what follows it.
// The vector is taken by value, so the insertion does not touch the caller's list, which the
// session test below goes on to use.
RunnerOptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "twinestep");
    return parseRunnerOptions(static_cast<int>(args.size()), args.data());
}

TEST(RunnerOptionsTest, DefaultsAreAWindowedAndroidPhone) {
    auto result = parse({});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_EQ(o.windowWidth, 360);
    EXPECT_EQ(o.windowHeight, 640);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.keepRunningUnfocused);
    EXPECT_EQ(o.platform, engine::Platform::Android);
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.assetDir.empty());
    // These three are optional values, where unset differs from 0: "--seed 0" and "--frames 0" are
    // both accepted as values in their own right.
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.startTime);
    EXPECT_FALSE(o.frames);
    EXPECT_TRUE(o.scriptFile.empty());
    EXPECT_FALSE(o.autoplay);
    EXPECT_TRUE(o.recordFile.empty());
}

TEST(RunnerOptionsTest, ReadsEveryOptionInBothSpellings) {
    // The options with a value mix the two spellings, and the flags stand between them, so a flag
    // that swallowed the next argument would show up here.
    auto result =
        parse({"--window", "480x800", "--headless", "--keep-running-unfocused", "--platform=ipad",
               "--data-dir", "/tmp/d", "--assets=/a", "--seed", "18446744073709551615",
               "--start-time=1700000000", "--frames", "0", "--script", "s.txt",
               "--screenshot-dir=shots", "--autoplay", "--record=session.txt"});
    ASSERT_TRUE(result.ok()) << result.error;
    const auto& o = result.options;
    EXPECT_EQ(o.windowWidth, 480);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.keepRunningUnfocused);
    EXPECT_EQ(o.platform, engine::Platform::IPad);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.assetDir, "/a");
    // The fallback differs from the expected value, so an unset option fails the check instead of
    // passing unnoticed.
    EXPECT_EQ(o.seed.value_or(0), UINT64_MAX);
    EXPECT_EQ(o.startTime.value_or(0), 1700000000);
    // The expected count is 0, so a fallback of 0 could not tell it from an unset option. The
    // assertion also has to come before the dereference, which is undefined on an empty optional.
    ASSERT_TRUE(o.frames);
    EXPECT_EQ(*o.frames, 0u);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.recordFile, "session.txt");
}

TEST(RunnerOptionsTest, HostSettingsBecomeTheHostsPropertiesInOrder) {
    EXPECT_TRUE(parse({}).options.hostSettings.empty());
    auto result = parse({"--host-setting", "adrect.available=true", "--frames", "3",
                         "--host-setting=video.length=0", "--host-setting", "ranking.rank=-2"});
    ASSERT_TRUE(result.ok()) << result.error;
    using Settings = std::vector<std::pair<std::string, std::string>>;
    // Each name gains the prefix "twinestep." and each value stays text, in the order given:
    // "video.length=0" becomes the pair twinestep.video.length and "0". The option in between does
    // not disturb the list.
    EXPECT_EQ(result.options.hostSettings, (Settings{{"twinestep.adrect.available", "true"},
                                                     {"twinestep.video.length", "0"},
                                                     {"twinestep.ranking.rank", "-2"}}));
}

TEST(RunnerOptionsTest, NoJavaIsAFlagListedInTheHelp) {
    EXPECT_FALSE(parse({}).options.noJava);
    auto result = parse({"--headless", "--no-java", "--frames", "1"});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.options.noJava);
    // A flag is refused both with a value and when repeated.
    EXPECT_FALSE(parse({"--no-java=1"}).ok());
    EXPECT_FALSE(parse({"--no-java", "--no-java"}).ok());
    // The two blanks before and the one after match an entry in the option list, not a mention
    // inside a sentence or a longer option name.
    EXPECT_NE(std::string(driver::runnerUsage()).find("  --no-java "), std::string::npos);
}

TEST(RunnerOptionsTest, AnErrorQuotesOnlyAShortPrefixOfAHugeArgument) {
    const std::string huge(1u << 20, 'w');
    // The huge text is tried both as an option name and as the value of a known option, as both
    // end up quoted in a message. Each argument is 1 MiB, yet the message must stay under 160
    // bytes.
    const std::string unknown = "--" + huge;
    const std::string window = "--window=" + huge;
    for (const std::string& argument : {unknown, window}) {
        auto result = parse({argument.c_str()});
        ASSERT_FALSE(result.ok());
        EXPECT_LT(result.error.size(), 160u) << result.error.substr(0, 160);
        EXPECT_NE(result.error.find("www...\""), std::string::npos) << result.error.substr(0, 160);
    }
}

TEST(RunnerOptionsTest, EachPlatformName) {
    // Names are matched in lower case; "Android" is among the rejected values further down.
    const std::pair<const char*, engine::Platform> cases[] = {
        {"android", engine::Platform::Android},
        {"iphone", engine::Platform::IPhone},
        {"ipad", engine::Platform::IPad},
        {"other", engine::Platform::Other}};
    for (const auto& c : cases) {
        auto result = parse({"--platform", c.first});
        ASSERT_TRUE(result.ok()) << c.first;
        EXPECT_EQ(result.options.platform, c.second) << c.first;
    }
}

// A recording's first line names the options of its replay: whatever the game can tell apart
// must come back from them, and nothing else may be needed.
TEST(RunnerOptionsTest, ReplayOptionsParseBackToTheSessionsOwn) {
    // Some sessions carry options such as --autoplay, --data-dir or --record, which are not
    // compared below: the replay only has to agree on window, seed, start time, platform, Java and
    // host settings.
    const std::vector<std::vector<const char*>> sessions = {
        {},
        {"--window", "300x560", "--seed", "3", "--start-time", "1800000000"},
        {"--platform", "ipad", "--no-java", "--autoplay", "--keep-running-unfocused"},
        {"--platform", "other", "--host-setting", "adrect.available=true", "--host-setting",
         "ranking.rank=-2", "--seed", "0"},
        {"--platform", "iphone", "--data-dir", "somewhere", "--record", "session.txt"}};
    for (const auto& session : sessions) {
        auto recorded = parse(session);
        ASSERT_TRUE(recorded.ok()) << recorded.error;
        const std::string line = driver::replayOptions(recorded.options);
        std::vector<std::string> words;
        // Splits at single blanks. For "--seed 3" the first blank is at 6, which gives "--seed";
        // the next search finds none, so the end at 8 is used, which gives "3" and moves start to
        // 9, past the end. An empty line gives no words. Nothing undoes quoting, so a value with a
        // blank in it would fall apart.
        for (size_t start = 0; start < line.size();) {
            size_t blank = line.find(' ', start);
            if (blank == std::string::npos) blank = line.size();
            words.push_back(line.substr(start, blank - start));
            start = blank + 1;
        }
        std::vector<const char*> args = {"--headless", "--script", "FILE"};
        // The pointers are taken only once words is complete, since a later push_back could move
        // the strings and leave them dangling.
        for (const std::string& word : words) args.push_back(word.c_str());
        auto replay = parse(args);
        ASSERT_TRUE(replay.ok()) << line << ": " << replay.error;
        const auto& a = recorded.options;
        const auto& b = replay.options;
        EXPECT_EQ(b.windowWidth, a.windowWidth) << line;
        EXPECT_EQ(b.windowHeight, a.windowHeight) << line;
        // Compares the optionals themselves, so an unset seed must come back unset and "--seed 0"
        // must come back as 0.
        EXPECT_EQ(b.seed, a.seed) << line;
        EXPECT_EQ(b.startTime, a.startTime) << line;
        EXPECT_EQ(b.platform, a.platform) << line;
        EXPECT_EQ(b.noJava, a.noJava) << line;
        EXPECT_EQ(b.hostSettings, a.hostSettings) << line;
    }
}

// Each numeric option at the ends of the range README gives it, and one step beyond.
TEST(RunnerOptionsTest, EveryNumericOptionAtItsBoundsAndOneStepBeyond) {
    struct Bound {
        const char* option;
        const char* value;
        bool accepted;
    };
    // The rows come in pairs around a limit: a window side runs from 1 to 16384, --seed and
    // --frames take all of uint64_t, --start-time begins at 0, video.length runs from 0 to
    // 2147483647, and ranking.rank covers a signed 32-bit integer. Width and height are each
    // exceeded alone, so a check on one side only would be noticed.
    const Bound bounds[] = {
        {"--window", "1x1", true},
        {"--window", "16384x16384", true},
        {"--window", "16385x640", false},
        {"--window", "360x16385", false},
        {"--window", "0x640", false},
        {"--window", "360x0", false},
        {"--seed", "0", true},
        {"--seed", "18446744073709551615", true},
        {"--seed", "18446744073709551616", false},
        {"--start-time", "0", true},
        {"--start-time", "-1", false},
        {"--frames", "0", true},
        {"--frames", "18446744073709551615", true},
        {"--frames", "18446744073709551616", false},
        {"--frames", "-1", false},
        {"--host-setting", "video.length=0", true},
        {"--host-setting", "video.length=2147483647", true},
        {"--host-setting", "video.length=2147483648", false},
        {"--host-setting", "video.length=-1", false},
        {"--host-setting", "ranking.rank=-2147483648", true},
        {"--host-setting", "ranking.rank=2147483647", true},
        {"--host-setting", "ranking.rank=-2147483649", false},
        {"--host-setting", "ranking.rank=2147483648", false},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(std::string(b.option) + " " + b.value);
        auto result = parse({b.option, b.value});
        EXPECT_EQ(result.ok(), b.accepted) << result.error;
    }
    // Being accepted is not enough, so the values at the limits are read back too.
    auto widest = parse({"--window", "16384x16384"});
    EXPECT_EQ(widest.options.windowWidth, 16384);
    EXPECT_EQ(widest.options.windowHeight, 16384);
    auto smallest = parse({"--window", "1x1"});
    EXPECT_EQ(smallest.options.windowWidth, 1);
    EXPECT_EQ(smallest.options.windowHeight, 1);
    // The fallbacks of -1 and 1 can't be mistaken for the 0 that was passed.
    EXPECT_EQ(parse({"--start-time", "0"}).options.startTime.value_or(-1), 0);
    EXPECT_EQ(parse({"--seed", "0"}).options.seed.value_or(1), 0u);
}

TEST(RunnerOptionsTest, RejectsBadCommandLinesWithAReason) {
    // The first part is the argument list, the second a fragment the message must contain. The
    // last row gives one host setting twice, in both spellings and with different values, and is
    // still refused as a repeat. A host setting that already has the "twinestep." prefix is
    // refused as well, because the parser adds it.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"extra"}, "unknown option \"extra\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "\"-1\" is not a frame count"},
        {{"--frames", "10s"}, "\"10s\" is not a frame count"},
        {{"--frames", "5", "--frames", "6"}, "--frames given twice"},
        {{"--window", "360"}, "not a window size"},
        {{"--window", "0x640"}, "not a window size"},
        {{"--window", "360x"}, "not a window size"},
        {{"--window", "20000x640"}, "not a window size"},
        {{"--window", "-360x640"}, "not a window size"},
        {{"--platform", "windows"}, "not one of android, iphone, ipad, other"},
        {{"--platform", "Android"}, "not one of android, iphone, ipad, other"},
        {{"--seed", "-3"}, "not an unsigned integer"},
        {{"--seed", "18446744073709551616"}, "not an unsigned integer"},
        {{"--start-time", "-5"}, "seconds since the epoch"},
        {{"--start-time", "soon"}, "seconds since the epoch"},
        {{"--script="}, "is not a path"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--host-setting", "adrect"}, "is not NAME=VALUE"},
        {{"--host-setting", "adrect.shown=true"}, "is not NAME=VALUE"},
        {{"--host-setting", "twinestep.adrect.available=true"}, "is not NAME=VALUE"},
        {{"--host-setting", "adrect.available=yes"},
         "adrect.available \"yes\" is not true or false"},
        {{"--host-setting", "video.length=-1"}, "video.length \"-1\" is not a count"},
        {{"--host-setting", "ranking.rank=first"}, "ranking.rank \"first\" is not an integer"},
        {{"--host-setting", "ranking.rank=3000000000"}, "is not an integer"},
        {{"--host-setting=video.watched=true", "--host-setting", "video.watched=false"},
         "video.watched given twice"},
    };
    for (const auto& c : cases) {
        // Traces the expected message, as the argument list is a vector and not a printable
        // string.
        SCOPED_TRACE(c.second);
        auto result = parse(c.first);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.second), std::string::npos) << result.error;
    }
}

}  // namespace
