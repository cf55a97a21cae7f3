// Two game processes on one data folder, the real executable each: one holds the store's write
// lock, the other reads the progress, keeps its changes in memory and says so once. Whichever
// ends first, both launches count and nothing that was on disk is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

extern char** environ;

namespace {

using engine::SettingsStore;

const std::string kGame = std::string(TWINESTEP_BINARY_DIR) + "/twinestep";
constexpr int kStoredLaunches = 57;

// A seasoned player's progress, none of which a launch changes.
const std::pair<const char*, int> kKept[] = {
    {"Twinestep_IsTutorialDone", 1},   {"Twinestep_ClearCount_3", 4},
    {"Twinestep_TotalClearCount", 20}, {"Twinestep_TotalScore", 900},
    {"Twinestep_StageUnlocked_4", 1},  {"Twinestep_UnlockedSkin_3", 4},
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The store's lines of a game's log, for a failure message.
std::string storeLines(const std::string& log) {
    std::istringstream lines(log);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("SettingsStore") != std::string::npos ||
            line.find("launch count") != std::string::npos)
            kept += line + "\n";
    return kept;
}

// Starts the game headless on `dataDir` for `frames` frames, its output into `logFile`.
pid_t startGame(const std::string& dataDir, int frames, const std::string& logFile) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> args = {
        kGame,       "--headless",           "--no-java", "--data-dir", dataDir,
        "--frames",  std::to_string(frames), "--seed",    "5",          "--start-time",
        "2000000000"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, kGame.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int waitFor(pid_t pid) {
    int status = -1;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One move of a test: each game is started, waited for at a log line, stopped (SIGSTOP, so the
// order of the two games' ends does not hang on timing) and let go on, or waited for to its end.
enum class Move {
    Start,
    AwaitLaunched,  // its launch's writes are behind it
    AwaitWaiting,   // it found the other game holding the store
    Stop,
    Go,
    End,
};
struct Step {
    int game;  // 0 or 1
    Move move;
};

struct Overlap {
    const char* name;
    std::vector<Step> steps;
    int waitingGame;  // the game that finds the store held, or -1 when either may
};

void PrintTo(const Overlap& c, std::ostream* out) {
    *out << c.name;
}

const Overlap kOverlaps[] = {
    {"BothAtOnce", {{0, Move::Start}, {1, Move::Start}, {0, Move::End}, {1, Move::End}}, -1},
    {"TheFirstEndsBeforeTheSecond",
     {{0, Move::Start},
      {0, Move::AwaitLaunched},
      {0, Move::Stop},
      {1, Move::Start},
      {1, Move::AwaitWaiting},
      {1, Move::Stop},
      {0, Move::Go},
      {0, Move::End},
      {1, Move::Go},
      {1, Move::End}},
     1},
    {"TheSecondEndsBeforeTheFirst",
     {{0, Move::Start},
      {0, Move::AwaitLaunched},
      {0, Move::Stop},
      {1, Move::Start},
      {1, Move::End},
      {0, Move::Go},
      {0, Move::End}},
     1},
};

// Long enough (a frame of the title is quick) for two games started at once to meet.
constexpr int kFrames = 10000000;
constexpr auto kAwaitLimit = std::chrono::seconds(60);

class TwoGamesOneStoreTest : public ::testing::TestWithParam<Overlap> {
  protected:
    void SetUp() override {
        SettingsStore seasoned;
        ASSERT_TRUE(seasoned.open(storePath()));
        ASSERT_TRUE(seasoned.setInt("Twinestep_LaunchCount", kStoredLaunches));
        for (const auto& [key, value] : kKept) ASSERT_TRUE(seasoned.setInt(key, value));
    }
    void TearDown() override {
        for (pid_t& pid : pids) {
            if (pid <= 0) continue;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string storePath() const { return dir.file(SettingsStore::kFileName); }
    std::string logOf(int game) const { return dir.file("game" + std::to_string(game) + ".log"); }
    long long onDisk(const std::string& key) const {
        return testsupport::queryInteger(storePath(),
                                         "SELECT value FROM settings WHERE key = '" + key + "'");
    }
    bool awaitLine(int game, const std::string& line) const {
        const auto giveUp = std::chrono::steady_clock::now() + kAwaitLimit;
        while (readFile(logOf(game)).find(line) == std::string::npos) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void play(const Step& step) {
        pid_t& pid = pids[step.game];
        switch (step.move) {
            case Move::Start:
                pid = startGame(dir.path(), kFrames, logOf(step.game));
                ASSERT_GT(pid, 0);
                return;
            case Move::AwaitLaunched:
                // Written after the launch's settings: the first frame has run.
                ASSERT_TRUE(awaitLine(step.game, "stages.plist"))
                    << storeLines(readFile(logOf(step.game)));
                return;
            case Move::AwaitWaiting:
                ASSERT_TRUE(awaitLine(step.game, told())) << storeLines(readFile(logOf(step.game)));
                return;
            case Move::Stop:
                ASSERT_EQ(::kill(pid, SIGSTOP), 0);
                return;
            case Move::Go:
                ASSERT_EQ(::kill(pid, SIGCONT), 0);
                return;
            case Move::End:
                EXPECT_EQ(waitFor(pid), 0) << storeLines(readFile(logOf(step.game)));
                pid = -1;
                return;
        }
    }
    std::string told() const { return "another game is using " + storePath() + ";"; }

    testsupport::ScratchDir dir;
    pid_t pids[2] = {-1, -1};
};

TEST_P(TwoGamesOneStoreTest, BothLaunchesCountAndNothingStoredIsLost) {
    const Overlap& overlap = GetParam();
    for (const Step& step : overlap.steps) {
        play(step);
        if (HasFatalFailure()) return;
    }
    const std::string logs[] = {readFile(logOf(0)), readFile(logOf(1))};
    for (const std::string& log : logs) {
        SCOPED_TRACE(storeLines(log));
        EXPECT_EQ(log.find("never reached the disk"), std::string::npos);
    }
    EXPECT_EQ(countOf(logs[0] + logs[1], told()), 1u) << "one game waited and said so once:\n"
                                                      << storeLines(logs[0]) << "----\n"
                                                      << storeLines(logs[1]);
    if (overlap.waitingGame >= 0) {
        EXPECT_EQ(countOf(logs[overlap.waitingGame], told()), 1u);
    }
    if (overlap.waitingGame == 1 && overlap.steps.back().game == 0) {
        EXPECT_EQ(countOf(logs[1], "merged this game's changes into " + storePath()), 1u)
            << storeLines(logs[1]);
    }

    EXPECT_EQ(onDisk("Twinestep_LaunchCount"), kStoredLaunches + 2) << "two launches count two";
    for (const auto& [key, value] : kKept) EXPECT_EQ(onDisk(key), value) << key;
    EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
}

INSTANTIATE_TEST_SUITE_P(Overlaps, TwoGamesOneStoreTest, ::testing::ValuesIn(kOverlaps),
                         [](const ::testing::TestParamInfo<Overlap>& info) {
                             return info.param.name;
                         });

}  // namespace
