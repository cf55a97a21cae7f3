/*
 * Checks that a recorded session reads back as the same script. SessionRecorder writes events to a
 * file in a scratch folder, and parseReplayScript turns that file into commands, which are
 * compared with what was recorded. finish() writes the closing quit, so it has to be the last call
 * that counts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/ReplayScript.h"
#include "driver/SessionRecorder.h"
#include "support/ScratchDir.h"

using driver::ScriptAction;
using engine::TouchPhase;

namespace {

// Opens in binary mode so that line ends arrive as they were written. A file that can't be opened
// gives an empty string, which parses without error, so it is the count of commands that catches
// it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SessionRecorderTest, WritesAScriptThatReadsBackToTheSameCommands) {
    testsupport::ScratchDir dir;
    const std::string file = dir.file("session.txt");
    {
        // The inner scope destroys the recorder before the file is read. The header text given
        // here must not turn into a command.
        driver::SessionRecorder recorder(file, "replay with: --seed 1");
        ASSERT_TRUE(recorder.isOpen());
        recorder.touch(0, TouchPhase::Began, 0, engine::Vec2(160.f, 284.444458f));
        recorder.touch(3, TouchPhase::Moved, 40, engine::Vec2(0.1f, 1e-7f));
        recorder.touch(3, TouchPhase::Ended, 40, engine::Vec2(319.999f, 479.5f));
        recorder.touch(4, TouchPhase::Cancelled, 2, engine::Vec2(1.f, 2.f));
        recorder.background(10);
        recorder.foreground(12);
        recorder.host(12, driver::HostCommand::VideoFinish);
        recorder.screenshot(15, "end.png");
        // A screenshot line takes a single word as its file, so a name with a blank can't be
        // written as one. The expected list therefore has one screenshot, not two.
        recorder.screenshot(15, "two words.png");
        ASSERT_TRUE(recorder.finish(20));
        // Nothing after the end.
        recorder.background(30);
    }
    const driver::ScriptParseResult parsed = driver::parseReplayScript(readFile(file));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    struct Expected {
        uint64_t frame;
        ScriptAction action;
    };
    const Expected expected[] = {
        {0, ScriptAction::Touch}, {3, ScriptAction::Touch},       {3, ScriptAction::Touch},
        {4, ScriptAction::Touch}, {10, ScriptAction::Background}, {12, ScriptAction::Foreground},
        {12, ScriptAction::Host}, {15, ScriptAction::Screenshot}, {20, ScriptAction::Quit}};
    // Ten events go in up to finish(), and nine commands come back: the name with a blank is left
    // out and the quit at 20 is the last. The assertion also protects the indexing below.
    ASSERT_EQ(parsed.commands.size(), std::size(expected));
    for (size_t i = 0; i < parsed.commands.size(); ++i) {
        EXPECT_EQ(parsed.commands[i].frame, expected[i].frame) << i;
        EXPECT_EQ(parsed.commands[i].action, expected[i].action) << i;
    }
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                 TouchPhase::Cancelled};
    const int ids[] = {0, 40, 40, 2};
    // These values need many digits or an exponent in text, so rounding in the writer would show.
    const engine::Vec2 points[] = {engine::Vec2(160.f, 284.444458f), engine::Vec2(0.1f, 1e-7f),
                                   engine::Vec2(319.999f, 479.5f), engine::Vec2(1.f, 2.f)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(parsed.commands[i].phase, phases[i]) << i;
        EXPECT_EQ(parsed.commands[i].touchId, ids[i]) << i;
        // Read back exactly, so a replay lands on the same points.
        EXPECT_EQ(parsed.commands[i].point.x, points[i].x) << i;
        EXPECT_EQ(parsed.commands[i].point.y, points[i].y) << i;
    }
    EXPECT_EQ(parsed.commands[6].host, driver::HostCommand::VideoFinish);
    EXPECT_EQ(parsed.commands[7].file, "end.png");
}

TEST(SessionRecorderTest, AFileThatCannotBeWrittenIsReported) {
    // The missing folder keeps the file from being opened. finish() must report failure even so,
    // for a caller that never asked isOpen().
    driver::SessionRecorder recorder("/nonexistent-folder/session.txt", "x");
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_FALSE(recorder.finish(1));
}

}  // namespace
