// A game killed at any moment keeps every change it was told is saved: a child process writes
// progress in a loop and reports each setter that returned true over a pipe; this process kills it
// with SIGKILL at random moments and, after each kill, checks the database, the values and a
// launch of the game on what was left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/ChildProcess.h"
#include "support/GameFixture.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;

namespace {

// Kills run in shards of their own store, which ctest runs side by side.
constexpr int kShards = 4;
constexpr int kKillsPerShard = 60;
constexpr int kWritesPerChildAtMost = 20000;
// Most kills land within the first writes; some let the write-ahead log grow past SQLite's
// checkpoint threshold (1000 pages) so that kills also hit a checkpoint.
constexpr int kShortRunAcksAtMost = 40;
constexpr int kLongRunAcksAtMost = 1500;
constexpr int kLongRunEvery = 12;
constexpr int kExtraDelayMicrosecondsAtMost = 3000;

// One line of the child's report: the write `sequence` and whether its setter answered true.
struct WriteReport {
    int sequence;
    int saved;
};

std::string noteKey() {
    return PrivateUserDefault::getKeyName("KillTestNote");
}

// Long enough to need overflow pages; starts with its sequence number.
std::string noteText(int sequence) {
    return std::to_string(sequence) + ":" +
           std::string(6000, static_cast<char>('a' + sequence % 26));
}

// Write number `sequence` stores `sequence` in one of these, chosen by sequence modulo their
// count. Each getter answers the sequence number that the item holds (0 when never written).
struct ProgressItem {
    const char* label;
    bool (*set)(int sequence);
    int (*get)();
};

const ProgressItem kItems[] = {
    {"TotalScore", [](int s) { return PrivateUserDefault::setTotalScore(s); },
     [] { return PrivateUserDefault::getTotalScore(); }},
    {"ClearCount_3", [](int s) { return PrivateUserDefault::setClearCount(3, s); },
     [] { return PrivateUserDefault::getClearCount(3); }},
    {"ScoreWithStage7", [](int s) { return PrivateUserDefault::setBestScoreWithStage(7, s); },
     [] { return PrivateUserDefault::getBestScoreWithStage(7); }},
    {"TotalPlayCount", [](int s) { return PrivateUserDefault::setTotalPlayCount(s); },
     [] { return PrivateUserDefault::getTotalPlayCount(); }},
    {"PlayCount_12", [](int s) { return PrivateUserDefault::setPlayCount(12, s); },
     [] { return PrivateUserDefault::getPlayCount(12); }},
    {"KillTestNote", [](int s) { return PrivateUserDefault::setValue(noteKey(), noteText(s)); },
     [] {
         const std::string note = PrivateUserDefault::getValue(noteKey(), "0");
         const int sequence = std::atoi(note.c_str());
         // A torn note answers -1, which no write produced.
         return sequence == 0 || note == noteText(sequence) ? sequence : -1;
     }},
    // A new key for every such write: the table keeps growing and its pages keep splitting.
    {"StageUnlocked_<sequence>",
     [](int s) { return PrivateUserDefault::setStageUnlocked(s, true); }, nullptr},
};
constexpr int kItemCount = sizeof kItems / sizeof kItems[0];
constexpr int kNewKeyItem = kItemCount - 1;

int itemOf(int sequence) {
    return sequence % kItemCount;
}

// Child: args are the data folder, the descriptor to report on and the first sequence number.
// Writes until it is killed; a report it cannot deliver ends it.
int writeProgressUntilKilled(const std::vector<std::string>& args) {
    if (args.size() != 3) return 2;
    SettingsStore::setDataDir(args[0]);
    const int reportFd = std::atoi(args[1].c_str());
    const int first = std::atoi(args[2].c_str());
    for (int sequence = first; sequence < first + kWritesPerChildAtMost; ++sequence) {
        WriteReport report{sequence, kItems[itemOf(sequence)].set(sequence) ? 1 : 0};
        if (::write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report))
            return 5;
    }
    return 0;
}
const bool kWriter =
    testsupport::registerChildAction("progress-write-until-killed", writeProgressUntilKilled);

// What the parent knows is on disk, adopted from the store after each checked kill.
struct KnownProgress {
    int value[kItemCount] = {};
    std::set<int> unlockedStages;
    int nextSequence = 1;
};

struct KillFigures {
    int kills = 0;
    long acknowledged = 0;
    int unacknowledgedFound = 0;
    int beforeFirstWrite = 0;
};

// Reads reports from the pipe: blocks until `wanted` more have come (or the pipe closes).
class ReportReader {
  public:
    explicit ReportReader(int fd) : fd_(fd) {}

    // False when the pipe closed first.
    bool readUntil(long wanted, std::vector<WriteReport>& reports) {
        while (static_cast<long>(reports.size()) < wanted) {
            if (!readSome(reports)) return false;
        }
        return true;
    }
    void readToEnd(std::vector<WriteReport>& reports) {
        while (readSome(reports)) {
        }
    }

  private:
    bool readSome(std::vector<WriteReport>& reports) {
        char buffer[4096];
        ssize_t n;
        do {
            n = ::read(fd_, buffer, sizeof buffer);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(n));
        size_t whole = pending_.size() / sizeof(WriteReport) * sizeof(WriteReport);
        for (size_t at = 0; at < whole; at += sizeof(WriteReport)) {
            WriteReport report;
            std::memcpy(&report, pending_.data() + at, sizeof report);
            reports.push_back(report);
        }
        pending_.erase(0, whole);
        return true;
    }

    int fd_;
    std::string pending_;
};

class ProgressKillTest : public testsupport::GameFixture,
                         public ::testing::WithParamInterface<int> {
  protected:
    std::string storePath() const { return killDir_.file(SettingsStore::kFileName); }

    // Starts a writer, lets it report `acks` writes, waits `delayMicroseconds` more and kills it.
    // Answers the reports it made before it died.
    std::vector<WriteReport> runAndKill(int firstSequence, long acks, int delayMicroseconds) {
        std::vector<WriteReport> reports;
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return reports;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const pid_t pid = testsupport::startChild(
            "progress-write-until-killed",
            {killDir_.path(), std::to_string(fds[1]), std::to_string(firstSequence)});
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "the writer could not be started";
            return reports;
        }
        ReportReader reader(fds[0]);
        const bool stillRunning = reader.readUntil(acks, reports);
        if (delayMicroseconds > 0) ::usleep(static_cast<useconds_t>(delayMicroseconds));
        ::kill(pid, SIGKILL);
        reader.readToEnd(reports);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(stillRunning && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself before it was killed, status " << status;
        return reports;
    }

    // Every reported write is present; the one write that may have been under way when the kill
    // came may be there too. What was found becomes the known progress.
    void checkProgressAfterKill(const std::vector<WriteReport>& reports, KnownProgress& known,
                                KillFigures& figures) {
        int expected[kItemCount];
        std::copy(std::begin(known.value), std::end(known.value), expected);
        std::vector<int> acknowledgedStages;
        int sequence = known.nextSequence;
        for (const WriteReport& report : reports) {
            ASSERT_EQ(report.sequence, sequence) << "reports arrive in order";
            EXPECT_EQ(report.saved, 1) << "write " << sequence << " answered false";
            if (itemOf(sequence) == kNewKeyItem)
                acknowledgedStages.push_back(sequence);
            else
                expected[itemOf(sequence)] = sequence;
            ++sequence;
        }
        const int underWay = sequence;
        figures.acknowledged += static_cast<long>(reports.size());
        if (reports.empty()) ++figures.beforeFirstWrite;

        engine::LogCapture capture(true);
        SettingsStore::setDataDir(killDir_.path());
        for (int i = 0; i < kItemCount; ++i) {
            if (i == kNewKeyItem) continue;
            SCOPED_TRACE(kItems[i].label);
            const int found = kItems[i].get();
            const bool isUnderWay = itemOf(underWay) == i && found == underWay;
            EXPECT_TRUE(found == expected[i] || isUnderWay)
                << "holds write " << found << ", the last reported one is " << expected[i];
            if (isUnderWay) ++figures.unacknowledgedFound;
            known.value[i] = found;
        }
        for (int stage : acknowledgedStages) {
            EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(stage)) << "stage " << stage;
            known.unlockedStages.insert(stage);
        }
        if (itemOf(underWay) == kNewKeyItem && PrivateUserDefault::getStageUnlocked(underWay)) {
            known.unlockedStages.insert(underWay);
            ++figures.unacknowledgedFound;
        }
        EXPECT_FALSE(capture.contains("corrupt")) << "the store was set aside after a kill";
        known.nextSequence = underWay + 1;
    }

    // The game starts on the store as the kill left it and counts the launch on disk.
    void checkGameStarts() {
        const int before = PrivateUserDefault::getLaunchCount();
        engine::Director::getInstance().reset();
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(PrivateUserDefault::getLaunchCount(), before + 1);
        SettingsStore reader;
        ASSERT_TRUE(reader.open(storePath()));
        EXPECT_EQ(reader.getInt("Twinestep_LaunchCount", -1), before + 1);
        EXPECT_TRUE(reader.getBool("Twinestep_StageUnlocked_1", false));
        step(2);
        // Closing the game's store, as the end of its process would.
        SettingsStore::setDataDir(dataDir.path());
    }

    testsupport::ScratchDir killDir_;
};

// $TWINESTEP_KILL_ROUNDS asks for a longer run of each shard.
int killsToRun() {
    const char* text = std::getenv("TWINESTEP_KILL_ROUNDS");
    const int asked = text ? std::atoi(text) : 0;
    return asked > 0 ? asked : kKillsPerShard;
}

// $TWINESTEP_KILL_SEED repeats a run; otherwise each run draws its own, printed on failure.
unsigned killSeed() {
    const char* text = std::getenv("TWINESTEP_KILL_SEED");
    if (text && *text) return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    return std::random_device{}();
}

TEST_P(ProgressKillTest, EveryReportedWriteSurvivesAKillAndTheGameStartsOnTheStore) {
    const unsigned seed = killSeed();
    SCOPED_TRACE("kill seed " + std::to_string(seed) +
                 " (repeat with TWINESTEP_KILL_SEED=" + std::to_string(seed) + ")");
    std::mt19937 random(seed + static_cast<unsigned>(GetParam()));
    KnownProgress known;
    KillFigures figures;
    int launches = 0;
    const int kills = killsToRun();
    for (int round = 1; round <= kills && !HasFatalFailure(); ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const long acks = round % kLongRunEvery == 0
                              ? std::uniform_int_distribution<long>(0, kLongRunAcksAtMost)(random)
                              : std::uniform_int_distribution<long>(0, kShortRunAcksAtMost)(random);
        const int delay =
            std::uniform_int_distribution<int>(0, kExtraDelayMicrosecondsAtMost)(random);
        std::vector<WriteReport> reports = runAndKill(known.nextSequence, acks, delay);
        ++figures.kills;

        if (testsupport::pathExists(storePath()) || !reports.empty()) {
            EXPECT_EQ(testsupport::integrityCheck(storePath()), "ok");
        }
        checkProgressAfterKill(reports, known, figures);
        checkGameStarts();
        ++launches;
    }
    // No phantom rows: exactly the stages written, plus stage 1 from the launches.
    known.unlockedStages.insert(1);
    EXPECT_EQ(testsupport::queryInteger(storePath(),
                                        "SELECT count(*) FROM settings WHERE key LIKE "
                                        "'Twinestep_StageUnlocked_%'"),
              static_cast<long long>(known.unlockedStages.size()));
    EXPECT_EQ(testsupport::queryInteger(
                  storePath(), "SELECT value FROM settings WHERE key = 'Twinestep_LaunchCount'"),
              launches);
    std::printf(
        "[ figures  ] shard %d, seed %u: %d kills, %ld reported writes all found, %d unreported "
        "writes "
        "found saved, "
        "%d kills before the first report\n",
        GetParam(), seed, figures.kills, figures.acknowledged, figures.unacknowledgedFound,
        figures.beforeFirstWrite);
}

INSTANTIATE_TEST_SUITE_P(Shards, ProgressKillTest, ::testing::Range(1, kShards + 1));

}  // namespace
