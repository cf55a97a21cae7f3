// The replay script read as a stream: commands come out in the order they run while the reader
// reads no further than the next command needs, so a script of any length costs the same memory.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/ReplayScript.h"

namespace {

using driver::ReplayScriptReader;
using driver::ScriptCommand;

// An endless script made up as it is read: line n is "@n down..." or "@n up..." in turn, and
// every tenth a tap. Counts the lines handed out.
class EndlessScript : public std::streambuf {
  public:
    long linesServed = 0;

  protected:
    int_type underflow() override {
        const long n = linesServed++;
        if (n % 10 == 9)
            line_ = "@" + std::to_string(n) + " tap 3 4\n";
        else
            line_ = "@" + std::to_string(n) + (n % 2 ? " up 1 2\n" : " down 1 2\n");
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

  private:
    std::string line_;
};

TEST(ReplayScriptReaderTest, ReadsNoFurtherThanTheNextCommandNeeds) {
    EndlessScript source;
    std::istream in(&source);
    ReplayScriptReader reader(in);
    uint64_t lastFrame = 0;
    for (long handed = 0; handed < 200000; ++handed) {
        const ScriptCommand* command = reader.peek();
        ASSERT_NE(command, nullptr);
        ASSERT_GE(command->frame, lastFrame);
        lastFrame = command->frame;
        // A tap's release two frames on waits for the two lines after it, no more.
        ASSERT_LE(source.linesServed, static_cast<long>(command->frame) + 3);
        reader.pop();
    }
    EXPECT_TRUE(reader.ok());
}

TEST(ReplayScriptReaderTest, HandsOutWhatTheWholeParseGivesThenStopsAtABadLine) {
    const std::string good =
        "@0 down 1 1\n@2 tap 5 6\n@3 move 7 8 1\n@4 up 1 1\n@4 screenshot a.png\n@9 quit\n";
    struct Case {
        std::string text;
        size_t handedBeforeTheError;  // with the error's line, 0 for a good script
        int errorLine;
    };
    const Case cases[] = {
        {good, 0, 0},
        {good + "@8 quit\n", 7, 7},
        {"@1 down 1 1\n@2 jump\n@3 up 1 1\n", 1, 2},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        ReplayScriptReader reader(in);
        std::vector<ScriptCommand> streamed;
        while (const ScriptCommand* command = reader.peek()) {
            streamed.push_back(*command);
            reader.pop();
        }
        EXPECT_EQ(reader.getErrorLine(), c.errorLine);
        const driver::ScriptParseResult whole = driver::parseReplayScript(c.text);
        EXPECT_EQ(whole.errorLine, c.errorLine);
        if (c.errorLine) {
            EXPECT_FALSE(reader.ok());
            EXPECT_EQ(reader.getError(), whole.error);
            EXPECT_EQ(streamed.size(), c.handedBeforeTheError);
            continue;
        }
        ASSERT_EQ(streamed.size(), whole.commands.size());
        for (size_t i = 0; i < streamed.size(); ++i) {
            EXPECT_EQ(streamed[i].frame, whole.commands[i].frame) << i;
            EXPECT_EQ(streamed[i].line, whole.commands[i].line) << i;
            EXPECT_EQ(streamed[i].phase, whole.commands[i].phase) << i;
        }
    }
}

}  // namespace
