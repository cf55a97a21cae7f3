/*
 * Checks how replay script text turns into frame-stamped commands, and how bad text is refused.
 * The tests hand a string to parseReplayScript and look at the commands, or at the error text and
 * its line number; one also runs ReplayScriptReader over a stream without a line end, to see how
 * much it consumes. Frames may repeat but not decrease, and lines count from 1 with blank and
 * comment lines included. A tap is the one command here that yields two, a press and a later
 * release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/ReplayScript.h"

using driver::HostCommand;
using driver::parseReplayScript;
using driver::ReplayScriptReader;
using driver::ScriptAction;
using driver::ScriptCommand;
using engine::TouchPhase;

namespace {

// One accepted line and the command it must give. phase, x, y and id are compared for a Touch
// only, so rows with another action just fill them; file is compared for each row.
struct GoodLine {
    const char* text;
    uint64_t frame;
    ScriptAction action;
    TouchPhase phase;
    float x, y;
    int id;
    const char* file;
};

TEST(ReplayScriptTest, ParsesEachCommandOfAGoodLine) {
    // A # starts a comment only at the start of a word: "# back again" is dropped, while
    // shots/title#1.png keeps its #. Tabs, outer blanks and a trailing \r do no harm, a missing
    // finger id means 0, and a frame may use the full range of uint64_t.
    const GoodLine cases[] = {
        {"@0 down 10 20", 0, ScriptAction::Touch, TouchPhase::Began, 10, 20, 0, ""},
        {"@5 move 1.5 -2.25 3", 5, ScriptAction::Touch, TouchPhase::Moved, 1.5f, -2.25f, 3, ""},
        {"@7 up 160 240 1", 7, ScriptAction::Touch, TouchPhase::Ended, 160, 240, 1, ""},
        {"@9 cancel 0 0 2", 9, ScriptAction::Touch, TouchPhase::Cancelled, 0, 0, 2, ""},
        {"  @12\tdown   3e1 4  ", 12, ScriptAction::Touch, TouchPhase::Began, 30, 4, 0, ""},
        {"@3 background", 3, ScriptAction::Background, TouchPhase::Began, 0, 0, 0, ""},
        {"@4 foreground # back again", 4, ScriptAction::Foreground, TouchPhase::Began, 0, 0, 0, ""},
        {"@8 screenshot shots/title#1.png", 8, ScriptAction::Screenshot, TouchPhase::Began, 0, 0, 0,
         "shots/title#1.png"},
        {"@100 quit\r", 100, ScriptAction::Quit, TouchPhase::Began, 0, 0, 0, ""},
        {"@18446744073709551615 quit", UINT64_MAX, ScriptAction::Quit, TouchPhase::Began, 0, 0, 0,
         ""},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = parseReplayScript(c.text);
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.commands.size(), 1u);
        const ScriptCommand& command = result.commands[0];
        EXPECT_EQ(command.frame, c.frame);
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.line, 1);
        if (c.action == ScriptAction::Touch) {
            EXPECT_EQ(command.phase, c.phase);
            EXPECT_FLOAT_EQ(command.point.x, c.x);
            EXPECT_FLOAT_EQ(command.point.y, c.y);
            EXPECT_EQ(command.touchId, c.id);
        }
        EXPECT_EQ(command.file, c.file);
    }
}

TEST(ReplayScriptTest, HostCommandsParseToTheirKind) {
    const std::pair<const char*, HostCommand> cases[] = {
        {"@1 video available", HostCommand::VideoAvailable},
        {"@1 video unavailable", HostCommand::VideoUnavailable},
        {"@1 video finish", HostCommand::VideoFinish},
        {"@1 video close", HostCommand::VideoClose},
        {"@1 ranking available", HostCommand::RankingAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto result = parseReplayScript(c.first);
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.commands.size(), 1u);
        EXPECT_EQ(result.commands[0].action, ScriptAction::Host);
        EXPECT_EQ(result.commands[0].host, c.second);
        // Skips the three characters of "@1 ", which leaves for example "video finish": the name
        // given for a command must be the words that parse to it. A row with a longer frame number
        // would need another offset.
        EXPECT_STREQ(driver::hostCommandName(c.second), c.first + 3);
    }
}

TEST(ReplayScriptTest, RejectsAMalformedLineNamingIt) {
    // Each message is matched by a fragment. Several rows sit one step past a limit:
    // 18446744073709551616 no longer fits a 64-bit frame, and 2147483648 no longer fits an int
    // finger id. The tap at 18446744073709551614 has a valid frame of its own, but its release two
    // frames later would wrap round to 0.
    const std::pair<const char*, const char*> cases[] = {
        {"down 1 2", "expected \"@FRAME COMMAND\""},
        {"@ down 1 2", "expected \"@FRAME COMMAND\""},
        {"@-1 down 1 2", "expected \"@FRAME COMMAND\""},
        {"@+1 down 1 2", "expected \"@FRAME COMMAND\""},
        {"@1x down 1 2", "expected \"@FRAME COMMAND\""},
        {"@18446744073709551616 quit", "expected \"@FRAME COMMAND\""},
        {"@3", "a frame without a command"},
        {"@3 jump 1 2", "unknown command \"jump\""},
        {"@3 DOWN 1 2", "unknown command \"DOWN\""},
        {"@3 down 1", "expected \"down X Y [ID]\""},
        {"@3 down 1 2 3 4", "expected \"down X Y [ID]\""},
        {"@3 move x 2", "\"x\" is not a coordinate"},
        {"@3 up 1 nan", "\"nan\" is not a coordinate"},
        {"@3 up 1 inf", "\"inf\" is not a coordinate"},
        {"@3 up 0x10 1", "\"0x10\" is not a coordinate"},
        {"@3 up 1e999 1", "\"1e999\" is not a coordinate"},
        {"@3 cancel 1 2 -1", "\"-1\" is not a finger id"},
        {"@3 cancel 1 2 1.5", "\"1.5\" is not a finger id"},
        {"@3 cancel 1 2 2147483648", "\"2147483648\" is not a finger id"},
        {"@3 tap 1 2 0", "expected \"tap X Y\""},
        {"@18446744073709551614 tap 1 2", "frame too large for a tap"},
        {"@3 background now", "expected \"background\""},
        {"@3 quit 0", "expected \"quit\""},
        {"@3 screenshot", "expected \"screenshot FILE\""},
        {"@3 screenshot a.png b.png", "expected \"screenshot FILE\""},
        {"@3 video", "expected one of \"video available\""},
        {"@3 video started", "expected one of \"video available\""},
        {"@3 ranking unavailable", "expected one of \"video available\""},
        {"@3 video close now", "expected one of \"video available\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The bad line is the third, after a comment and a good line.
        std::string script = std::string("# a replay\n@0 down 1 1\n") + c.first + "\n@9 quit\n";
        auto result = parseReplayScript(script);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.errorLine, 3);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(result.error.rfind("line 3: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.second), std::string::npos) << result.error;
        EXPECT_TRUE(result.commands.empty());
    }
}

// A huge word in a bad line is named by a short prefix only: the message stays small. (A line
// may hold kMaxLineBytes; a longer one is refused as such.)
TEST(ReplayScriptTest, AnErrorQuotesOnlyAShortPrefixOfAHugeWord) {
    const std::string huge(ReplayScriptReader::kMaxLineBytes - 20, '7');
    const std::pair<std::string, std::string> cases[] = {
        {"@" + huge + "x quit", "found \"@7777"},
        {"@3 " + huge + "x", "unknown command \"7777"},
        {"@3 down " + huge + "x 1", "\"7777"},
        {"@3 down 1 1 " + huge, "is not a finger id"},
    };
    for (const auto& c : cases) {
        auto result = parseReplayScript("@0 down 1 1\n" + c.first + "\n");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.errorLine, 2);
        EXPECT_LT(result.error.size(), 120u) << result.error.substr(0, 120);
        EXPECT_NE(result.error.find(c.second), std::string::npos) << result.error.substr(0, 120);
        // The dots before the closing quote show that the word was cut.
        EXPECT_NE(result.error.find("...\""), std::string::npos) << result.error.substr(0, 120);
    }
}

// Bytes without a line end, as many as asked for; counts what was read.
class LineWithoutEnd : public std::streambuf {
  public:
    explicit LineWithoutEnd(size_t bytes) : left_(bytes) {}
    size_t served = 0;

  protected:
    // The stream calls this when its current chunk is used up. Each call refills the same buffer
    // with up to 4096 bytes, so served grows by whole chunks and can run ahead of what the reader
    // has taken. The return value goes through to_int_type so that no character can pass for end
    // of file.
    int_type underflow() override {
        if (left_ == 0) return traits_type::eof();
        const size_t n = std::min(left_, sizeof chunk_);
        std::fill(chunk_, chunk_ + n, 'x');
        left_ -= n;
        served += n;
        setg(chunk_, chunk_, chunk_ + n);
        return traits_type::to_int_type(chunk_[0]);
    }

  private:
    size_t left_;
    char chunk_[4096];
};

TEST(ReplayScriptTest, ALineLongerThanTheCapIsAnErrorNamingIt) {
    const size_t cap = ReplayScriptReader::kMaxLineBytes;
    // A screenshot line exactly at the cap still reads.
    const std::string atCap = "@1 screenshot " + std::string(cap - 14 - 4, 'a') + ".png";
    // "@1 screenshot " is 14 characters and ".png" is 4, so the filler must be 18 short of the
    // cap. This stops the test if that sum no longer holds.
    ASSERT_EQ(atCap.size(), cap);
    const auto fits = parseReplayScript("@0 down 1 1\n" + atCap + "\n@2 quit\n");
    EXPECT_TRUE(fits.ok()) << fits.error.substr(0, 120);
    const auto over = parseReplayScript("@0 down 1 1\n\n" + atCap + "b\n@2 quit\n");
    EXPECT_EQ(over.errorLine, 3);
    EXPECT_EQ(over.error, "line 3: longer than 8192 bytes");

    // 64 MiB without a line end: refused after the cap, the rest left unread.
    LineWithoutEnd source(64u << 20);
    std::istream in(&source);
    ReplayScriptReader reader(in);
    // The reader has no command to show, so peek() gives null; the reason is then read from the
    // reader itself.
    EXPECT_EQ(reader.peek(), nullptr);
    EXPECT_EQ(reader.getErrorLine(), 1);
    EXPECT_EQ(reader.getError(), "line 1: longer than 8192 bytes");
    // The cap of 8192 is exactly two chunks. Seeing that the line goes on takes a third, which
    // makes 12288 served at most, far below 64 MiB.
    EXPECT_LE(source.served, cap + 4096);
}

TEST(ReplayScriptTest, FramesMustNotGoBackwards) {
    // The second 5 is fine, as commands may share a frame; only the step from 5 down to 4 is an
    // error.
    auto result = parseReplayScript("@5 down 1 1\n@5 move 2 2\n@4 up 2 2\n");
    EXPECT_EQ(result.errorLine, 3);
    EXPECT_NE(result.error.find("comes before"), std::string::npos) << result.error;
}

TEST(ReplayScriptTest, ANulByteIsAnError) {
    // The length has to be given, because a string built from the bare literal would end at the
    // NUL and leave a valid script. The NUL is byte 20, and 22 bytes reach to the 3 behind it.
    auto result = parseReplayScript(std::string("@1 quit\n@2 down 1 2\0 3\n", 22));
    EXPECT_EQ(result.errorLine, 2);
}

TEST(ReplayScriptTest, BlankLinesAndCommentsAreSkippedAndLinesCounted) {
    auto result = parseReplayScript("\n# heading\n   \n\t# indented comment\n@2 quit # done\n");
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].line, 5);
    EXPECT_TRUE(parseReplayScript("").ok());
    EXPECT_TRUE(parseReplayScript("").commands.empty());
}

// One tap line gives a press at its own frame and a release two frames on, both carrying the line
// number of the tap. The release has to be sorted in among later lines: the tap at 10 is released
// after the move at 11.
TEST(ReplayScriptTest, ATapReleasesTwoFramesLaterInFrameOrder) {
    auto result =
        parseReplayScript("@10 tap 5 6\n@11 move 7 8 1\n@12 screenshot a.png\n@13 quit\n");
    ASSERT_TRUE(result.ok()) << result.error;
    std::vector<std::pair<uint64_t, int>> order;  // frame, line
    for (const ScriptCommand& c : result.commands) order.emplace_back(c.frame, c.line);
    // The release at 12 comes before the screenshot line, which is later in the file.
    EXPECT_EQ(order,
              (std::vector<std::pair<uint64_t, int>>{{10, 1}, {11, 2}, {12, 1}, {12, 3}, {13, 4}}));
    EXPECT_EQ(result.commands[0].phase, TouchPhase::Began);
    EXPECT_EQ(result.commands[2].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(result.commands[2].point.x, 5.f);
    EXPECT_FLOAT_EQ(result.commands[2].point.y, 6.f);
    EXPECT_EQ(result.commands[2].touchId, 0);
}

}  // namespace
