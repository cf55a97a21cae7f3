// A window session on a virtual X display, recorded with --record, replays headless to the same
// saved settings and the same last picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "RunDesktop.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

namespace {

// Each test starts the built game as a child process through the shell, once to record a session
// and once to replay the recording, with separate data folders prepared by the same helper so both
// runs begin alike. The recording run must end with status 0 before its session file is read and
// passed on as the replay's script. What the runs leave on disk is then compared: the settings
// table, the last screenshot and, in the second test, the host lines of the logs. Paths go into
// the commands in single quotes, so they must not contain one.
const std::string kGame = std::string(TWINESTEP_BINARY_DIR) + "/twinestep";
// Given to both runs of the first test, since the replay must have the same seed, clock and window
// size. The leading space separates it from the quoted path before it.
const char* const kSeedAndClock = " --seed 7 --start-time 2000000000 --window 360x640";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses the sqlite3 command line tool, which prints one key|value row per line; the search for
// "IsPauseBG|1" depends on that form. The fixed order makes the two outputs comparable as text.
std::string settings(const std::string& dir) {
    return testsupport::runCommandOutput("sqlite3 '" + dir +
                                         "/settings.sqlite' 'SELECT key, value FROM settings "
                                         "ORDER BY key'");
}

TEST(RecordedSessionTest, AWindowSessionReplaysHeadlessToTheSameEnd) {
    ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0)
        << "xvfb-run is needed (bash scripts/install-deps.sh)";
    testsupport::ScratchDir dir;
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("window")));
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("replay")));
    // Into stage 1, where the autopilot flies; away and back; a report of the host.
    dir.write("script.txt",
              "@0 tap 160 284\n"
              "@90 tap 64.3 451.66\n"
              "@330 background\n"
              "@345 foreground\n"
              "@350 video available\n"
              "@600 screenshot last.png\n"
              "@601 quit\n");
    // The x11 driver makes SDL open a window on the display xvfb-run provides, and -a picks a free
    // display number so that parallel runs do not collide. A hung game is ended by timeout with a
    // non-zero status, which fails the assertion below.
    const std::string window =
        "SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software timeout 120 xvfb-run -a -s '-screen 0 "
        "1024x768x24' '" +
        kGame + "' --autoplay --data-dir '" + dir.file("window") + "' --script '" +
        dir.file("script.txt") + "' --screenshot-dir '" + dir.file("window-shots") +
        "' --record '" + dir.file("session.txt") + "'" + kSeedAndClock + " > '" +
        dir.file("window.log") + "' 2>&1";
    ASSERT_EQ(std::system(window.c_str()), 0) << readFile(dir.file("window.log"));

    const std::string recorded = readFile(dir.file("session.txt"));
    // The script says "tap" but the recording holds the touch itself, a "down" at the same x.
    EXPECT_NE(recorded.find(" down 64.3"), std::string::npos) << "the script's touches";
    // Neither tap in the script has 40 as a coordinate, so a line ending in it did not come from
    // there.
    EXPECT_NE(recorded.find(" 40\n"), std::string::npos) << "the autopilot's touches";
    // Searched as one string, so the three lines must keep their ticks and order with nothing
    // recorded between them.
    EXPECT_NE(recorded.find("@330 background\n@345 foreground\n@350 video available\n"),
              std::string::npos);
    EXPECT_NE(recorded.find("@600 screenshot last.png\n@601 quit\n"), std::string::npos);

    // No --autoplay here: the recording already holds the autopilot's touches, and a live
    // autopilot would add its own to them.
    const std::string replay = "'" + kGame + "' --headless --data-dir '" + dir.file("replay") +
                               "' --script '" + dir.file("session.txt") + "' --screenshot-dir '" +
                               dir.file("replay-shots") + "'" + kSeedAndClock + " > '" +
                               dir.file("replay.log") + "' 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << readFile(dir.file("replay.log"));

    const std::string saved = settings(dir.file("window"));
    EXPECT_NE(saved.find("IsPauseBG|1"), std::string::npos)
        << "a run was under way when the window went away:\n"
        << saved;
    EXPECT_EQ(settings(dir.file("replay")), saved);
    desktoptest::Image shown, replayed;
    ASSERT_TRUE(desktoptest::loadPng(dir.file("window-shots/last.png"), shown));
    ASSERT_TRUE(desktoptest::loadPng(dir.file("replay-shots/last.png"), replayed));
    // The sizes must agree before the pixel loop below, which reads both pictures at the same
    // coordinates.
    ASSERT_EQ(shown.width, replayed.width);
    ASSERT_EQ(shown.height, replayed.height);
    if (shown.rgba != replayed.rgba) {
        // Kept for a look: both sessions' pictures, logs and the recording.
        const std::string kept = std::string(TWINESTEP_BINARY_DIR) + "/recorded-session-failure";
        // The old folder is removed first because cp -r into an existing one would nest the new
        // copy inside it.
        std::system(("rm -rf '" + kept + "' && cp -r '" + dir.path() + "' '" + kept + "'").c_str());
        int differing = 0, firstY = -1, lastY = -1;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (std::memcmp(shown.at(x, y), replayed.at(x, y), 4) != 0) {
                    ++differing;
                    // Rows are visited from top to bottom, so the first hit fixes firstY and the
                    // last one leaves lastY.
                    if (firstY < 0) firstY = y;
                    lastY = y;
                }
        ADD_FAILURE() << "the last pictures differ in " << differing << " pixels, rows " << firstY
                      << " to " << lastY << "; both sessions are kept in " << kept;
    }
}

// The recording's first line names the options that replay it: a session recorded with a window,
// a seed and a clock of its own replays, from that line's options alone, to the same settings,
// the same host calls and the same last picture.
TEST(RecordedSessionTest, TheFirstLineNamesTheOptionsThatReplayIt) {
    testsupport::ScratchDir dir;
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("recorded")));
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("replay")));
    // Into stage 1, where the autopilot flies on; away for over three minutes of the clock (an
    // interstitial advert on the way back) and back; the last picture.
    dir.write("script.txt",
              "@0 tap 160 284\n"
              "@90 tap 64.3 451.66\n"
              "@700 background\n"
              "@12000 foreground\n"
              "@12200 screenshot last.png\n"
              "@12201 quit\n");
    // Window, seed and start time are given only here. The replay command below does not repeat
    // them, so it can get them only from the recording's first line.
    const std::string recording =
        "'" + kGame + "' --headless --autoplay --window 300x560 --seed 11 --start-time 1900000000" +
        " --data-dir '" + dir.file("recorded") + "' --script '" + dir.file("script.txt") +
        "' --screenshot-dir '" + dir.file("recorded-shots") + "' --record '" +
        dir.file("session.txt") + "' > '" + dir.file("recorded.log") + "' 2>&1";
    ASSERT_EQ(std::system(recording.c_str()), 0) << readFile(dir.file("recorded.log"));

    std::istringstream session(readFile(dir.file("session.txt")));
    std::string first;
    std::getline(session, first);
    const std::string lead = "# replay with: ";
    // rfind with position 0 can match only at the very start, so this is a "begins with" test.
    ASSERT_EQ(first.rfind(lead, 0), 0u) << first;
    std::string options = first.substr(lead.size());
    const size_t file = options.find(" FILE");
    ASSERT_NE(file, std::string::npos) << first;
    // The five characters of " FILE" give way to a space and the quoted path of the recording, so
    // "A FILE B" becomes "A '<path>' B" and the options after it stay in place.
    options.replace(file, 5, " '" + dir.file("session.txt") + "'");
    const std::string replay = "'" + kGame + "' " + options + " --data-dir '" + dir.file("replay") +
                               "' --screenshot-dir '" + dir.file("replay-shots") + "' > '" +
                               dir.file("replay.log") + "' 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << readFile(dir.file("replay.log"));

    // Keeps only lines that begin with "host: ", in their order, so other log output may differ
    // between the runs without failing the test.
    const auto hostLines = [&](const std::string& log) {
        std::istringstream lines(readFile(log));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("host: ", 0) == 0) kept += line + "\n";
        return kept;
    };
    const std::string calls = hostLines(dir.file("recorded.log"));
    // These two calls must be present before the logs are compared; otherwise two logs without any
    // host lines would count as equal.
    EXPECT_NE(calls.find("host: sendStartTracking(1)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("host: showAdSplash(1)"), std::string::npos) << calls;
    EXPECT_EQ(hostLines(dir.file("replay.log")), calls);
    EXPECT_EQ(settings(dir.file("replay")), settings(dir.file("recorded")));
    desktoptest::Image recorded, replayed;
    ASSERT_TRUE(desktoptest::loadPng(dir.file("recorded-shots/last.png"), recorded));
    ASSERT_TRUE(desktoptest::loadPng(dir.file("replay-shots/last.png"), replayed));
    // 300 by 560 is the size asked for when recording. The replay was never told it directly, so
    // its matching size shows that the first line carried it over.
    EXPECT_EQ(recorded.width, 300);
    EXPECT_EQ(recorded.height, 560);
    EXPECT_EQ(replayed.width, recorded.width);
    EXPECT_EQ(replayed.height, recorded.height);
    EXPECT_TRUE(replayed.rgba == recorded.rgba) << "the last pictures differ";
}

}  // namespace
