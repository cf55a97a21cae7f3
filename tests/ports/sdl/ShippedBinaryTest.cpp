// The game executable as a player meets it, run from outside: its version and help, no display,
// and a data folder it cannot write.
#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"
#include "support/ScratchDir.h"

namespace {

const std::string kGame = std::string(TWINESTEP_BINARY_DIR) + "/twinestep";

struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs the game with `arguments` under `environment` (shell assignments, e.g. "A=1 B=").
Outcome runGame(const std::string& environment, const std::string& arguments) {
    testsupport::ScratchDir dir;
    const std::string command = "env " + environment + " timeout 60 '" + kGame + "' " + arguments +
                                " > '" + dir.file("out") + "' 2>&1; echo $?";
    Outcome outcome;
    outcome.exitCode = std::stoi(testsupport::runCommandOutput(command));
    outcome.output = testsupport::runCommandOutput("cat '" + dir.file("out") + "'");
    return outcome;
}

TEST(ShippedBinaryTest, VersionAndHelpAnswerAtOnceWithoutAnyDisplay) {
    const Outcome version = runGame("-u DISPLAY -u WAYLAND_DISPLAY", "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "twinestep " TWINESTEP_PROJECT_VERSION "\n");
    for (const char* help : {"-h", "--help"}) {
        SCOPED_TRACE(help);
        const Outcome usage = runGame("-u DISPLAY -u WAYLAND_DISPLAY", help);
        EXPECT_EQ(usage.exitCode, 0);
        EXPECT_EQ(usage.output.rfind("usage: twinestep [options]\n", 0), 0u) << usage.output;
        EXPECT_NE(usage.output.find("--version"), std::string::npos);
    }
}

// Without a display SDL would fall back on a driver that shows nothing, and the game would run
// unseen; asked for by name, such a driver is still taken.
TEST(ShippedBinaryTest, NoDisplayIsAnErrorUnlessAnUnseenDriverIsAskedFor) {
    testsupport::ScratchDir dir;
    const std::string play = "--no-java --frames 30 --data-dir '" + dir.file("data") + "'";
    const Outcome none =
        runGame("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", play);
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("runner: no display to open a window on"), std::string::npos)
        << none.output;
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        const Outcome asked =
            runGame(std::string("-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=") + driver +
                        " SDL_AUDIODRIVER=dummy",
                    play);
        EXPECT_EQ(asked.exitCode, 0) << asked.output;
        EXPECT_EQ(asked.output.find("no display"), std::string::npos) << asked.output;
    }
}

// A data folder that cannot be made (a file stands where its parent should be): the game says
// once that progress is not being saved, and plays on.
TEST(ShippedBinaryTest, AnUnwritableDataFolderIsSaidOnceAndTheGamePlaysOn) {
    testsupport::ScratchDir dir;
    dir.write("file", "not a folder");
    const Outcome run = runGame("", "--headless --no-java --autoplay --frames 1500 --data-dir '" +
                                        dir.file("file/data") + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string line = "runner: progress is not being saved in \"" + dir.file("file/data");
    const size_t first = run.output.find(line);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(line, first + 1), std::string::npos) << "said more than once";
    // It played on: the autopilot got past the title into a run.
    EXPECT_NE(run.output.find("StageLayer::initVariables()"), std::string::npos);
}

}  // namespace
