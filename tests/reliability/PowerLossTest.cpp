// Saved progress against power cuts, to SQLite's own standard: a session of the game's store runs
// under strace, which records its file operations (FileOpLog); every state a power cut could leave
// after any of them is built (CrashStates), and on each the game's store must be sound, hold every
// change the session had been told was saved, and take the next launch and count it. Scenarios: a
// fresh store and a clear, an existing store and a clear, the rescue of a damaged store, a launch
// on a log left by a kill, a second game merging as it closes. The self-check drops the log's
// syncs or the folder's syncs from a recording and must then find losing states.
//
// CI takes every subset of a cut's unsynced changes when there are at most 6, else a few random
// ones; TWINESTEP_POWER_LOSS_RANDOM=N takes N random ones per cut and every subset up to 12
// changes (bash scripts/power-loss.sh runs that long form and prints the figures).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"
#include "support/ChildProcess.h"
#include "support/CrashStates.h"
#include "support/FileOpLog.h"
#include "support/GameFixture.h"
#include "support/ScratchDir.h"
#include "support/SmallFileSystem.h"
#include "support/StoreInspection.h"

using engine::SettingsStore;
using testsupport::CrashState;
using testsupport::FileOp;
using testsupport::FileOpLog;

namespace {

constexpr long long kAbsent = LLONG_MIN;
const char kLaunchCount[] = "Twinestep_LaunchCount";
// Every how many distinct states the whole game launches on one (the others launch the store
// as the game's launch does: the same reads and writes, without loading the pictures).
constexpr size_t kWholeGameEvery = 40;

// ---- The recorded session (a child process under strace) ----

// One line on standard output with a single write, so the recording sees it between the file
// operations around it.
void mark(const std::string& what, const std::string& key, long long value) {
    const std::string line = "@@" + what + " " + key + " " + std::to_string(value) + "\n";
    if (::write(1, line.data(), line.size()) < 0) std::abort();
}

// A set, marked before as under way and after as acknowledged when it answered true.
void markedSet(const std::string& key, int value) {
    mark("SET", key, value);
    if (SettingsStore::getInstance().setInt(key, value)) mark("ACK", key, value);
}

// The launch's part in the saved progress, as GameApp does it.
void launchTheStore() {
    if (!PrivateUserDefault::getInitialLaunch()) PrivateUserDefault::setInitialLaunch(true);
    PrivateUserDefault::setLaunchCount(PrivateUserDefault::getLaunchCount() + 1);
    PrivateUserDefault::setStageUnlocked(1, true);
}

// The game's launch and a clear of stage 3 with 15 points, as the game scene books it.
void launchAndClear() {
    SettingsStore& store = SettingsStore::getInstance();
    const int launches = PrivateUserDefault::getLaunchCount() + 1;
    mark("SET", kLaunchCount, launches);
    mark("SET", "Twinestep_StageUnlocked_1", 1);
    launchTheStore();
    if (!store.hasUnsavedChanges()) {
        mark("ACK", kLaunchCount, launches);
        mark("ACK", "Twinestep_StageUnlocked_1", 1);
    }
    const std::vector<std::pair<std::string, int>> clear = {
        {"Twinestep_StageCleared_3", 1},
        {"Twinestep_ClearCount_3", PrivateUserDefault::getClearCount(3) + 1},
        {"Twinestep_TotalClearCount", PrivateUserDefault::getTotalClearCount() + 1},
        {"Twinestep_StageUnlocked_4", 1},
        {"Twinestep_PlayCount_3", PrivateUserDefault::getPlayCount(3) + 1},
        {"Twinestep_TotalScore", PrivateUserDefault::getTotalScore() + 15},
    };
    for (const auto& item : clear) mark("SET", item.first, item.second);
    {
        PrivateUserDefault::WriteBatch bookkeeping;
        for (const auto& item : clear) store.setInt(item.first, item.second);
    }
    if (!store.hasUnsavedChanges())
        for (const auto& item : clear) mark("ACK", item.first, item.second);
    markedSet("Twinestep_Sound", 0);
    markedSet("Twinestep_CurrentStage", 4);
}

// Child: the session of scenario args[1] on the data folder args[0].
int recordedSession(const std::vector<std::string>& args) {
    if (args.size() != 2) return 2;
    engine::LogCapture quiet(true);
    SettingsStore::setDataDir(args[0]);
    launchAndClear();
    if (args[1] == "second-game") {
        // Another game on the same store, which this one holds: its changes wait in memory and are
        // merged as it closes.
        const std::string path = args[0] + "/" + SettingsStore::kFileName;
        {
            SettingsStore second;
            if (second.open(path) && second.isWriter()) return 3;
            for (int stage = 5; stage <= 7; ++stage) {
                const std::string key = "Twinestep_ClearCount_" + std::to_string(stage);
                mark("SET", key, stage);
                second.setInt(key, stage);
            }
        }
        if (quiet.contains("merged this game's changes"))
            for (int stage = 5; stage <= 7; ++stage)
                mark("ACK", "Twinestep_ClearCount_" + std::to_string(stage), stage);
        markedSet("Twinestep_TotalStages", 80);
    }
    // The game ends: its store closes, folding the log into the file.
    SettingsStore::setDataDir(args[0] + "/closed");
    mark("END", "-", 0);
    return 0;
}
const bool kRecordedSession =
    testsupport::registerChildAction("power-loss-session", recordedSession);

// Child: sets args[1..] (key=value) in the store at args[0] and dies before it closes, leaving
// them in the write-ahead log.
int setThenDie(const std::vector<std::string>& args) {
    SettingsStore store;
    if (args.empty() || !store.open(args[0])) return 2;
    for (size_t i = 1; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        if (!store.setInt(args[i].substr(0, equals), std::atoi(args[i].c_str() + equals + 1)))
            return 3;
    }
    ::raise(SIGKILL);
    return 4;
}
const bool kSetThenDie = testsupport::registerChildAction("power-loss-set-then-die", setThenDie);

// ---- The checks ----

// What a state must hold for each key: the values any of which is right (kAbsent: none yet).
using Allowed = std::map<std::string, std::set<long long>>;

// The acknowledged value of every key marked before the cut, or one still under way.
Allowed allowedAt(const FileOpLog& log, size_t cut, const std::map<std::string, long long>& start) {
    std::map<std::string, long long> acked = start;
    std::map<std::string, std::set<long long>> underWay;
    for (size_t i = 0; i < cut; ++i) {
        const FileOp& op = log.ops[i];
        if (op.kind != FileOp::Kind::Marker) continue;
        std::istringstream words(op.data);
        std::string what, key;
        long long value = 0;
        words >> what >> key >> value;
        if (what == "SET") {
            underWay[key].insert(value);
        } else if (what == "ACK") {
            acked[key] = value;
            underWay[key].clear();
        }
    }
    Allowed allowed;
    for (const auto& entry : acked) allowed[entry.first].insert(entry.second);
    for (const auto& entry : underWay) {
        if (entry.second.empty()) continue;
        if (!acked.count(entry.first)) allowed[entry.first].insert(kAbsent);
        allowed[entry.first].insert(entry.second.begin(), entry.second.end());
    }
    if (!allowed.count(kLaunchCount)) allowed[kLaunchCount].insert(kAbsent);
    return allowed;
}

struct Figures {
    size_t states = 0, distinct = 0, losing = 0;
    std::vector<std::string> examples;  // the first few losing states
};

class PowerLossTest : public testsupport::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (std::system("strace -o /dev/null -qq true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace cannot trace here";
        // Relaunches write through syncs: on a memory file system they cost little.
        memory_ = std::make_unique<testsupport::SmallFileSystem>(testsupport::FileSystemKind::Tmpfs,
                                                                 256LL << 20);
        stateDir_ = (memory_->mounted() ? memory_->path() : scratch_.path()) + "/state";
        if (const char* random = std::getenv("TWINESTEP_POWER_LOSS_RANDOM")) {
            options_.randomPerCut = std::atoi(random);
            options_.everySubsetUpTo = 12;
        }
    }
    void TearDown() override {
        SettingsStore::setDataDir(dataDir.path());
        GameFixture::TearDown();
        memory_.reset();
    }

    std::string folder() const { return session_.file("data"); }
    std::string store() const { return folder() + "/" + SettingsStore::kFileName; }

    // Runs the scenario's session under strace and reads its recording.
    FileOpLog record(const std::string& scenario) {
        ::mkdir(folder().c_str(), 0700);
        FileOpLog log = testsupport::startLog(folder());
        const std::string trace = session_.file("trace.txt");
        const int status = testsupport::runChild("power-loss-session", {folder(), scenario}, {},
                                                 testsupport::straceRecorder(trace));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "session: " << status;
        std::string error;
        EXPECT_TRUE(testsupport::readStraceLog(trace, folder(), log, error)) << error;
        size_t acks = 0;
        for (const FileOp& op : log.ops)
            acks += op.kind == FileOp::Kind::Marker && op.data.rfind("ACK", 0) == 0;
        EXPECT_GE(acks, 8u) << "the session saved too little to judge";
        if (std::getenv("TWINESTEP_POWER_LOSS_DUMP")) dump(log);
        return log;
    }

    static bool layOut(const CrashState& state, const std::string& folder) {
        // The folder is flat: the store's files and nothing else.
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.' || std::strlen(entry->d_name) > 2)
                    ::unlink((folder + "/" + entry->d_name).c_str());
            ::closedir(dir);
        }
        ::mkdir(folder.c_str(), 0700);
        for (const auto& file : state.files) {
            FILE* out = std::fopen((folder + "/" + file.first).c_str(), "wb");
            if (!out) return false;
            std::fwrite(file.second.data(), 1, file.second.size(), out);
            std::fclose(out);
        }
        return true;
    }

    // "PRAGMA integrity_check" through a connection that may roll back a journal or recover a log.
    static std::string recoveredIntegrity(const std::string& path) {
        sqlite3* db = nullptr;
        std::string verdict;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            verdict = std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "?");
        } else {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* line = sqlite3_column_text(statement, 0);
                verdict = line ? reinterpret_cast<const char*>(line) : "";
            } else {
                verdict = std::string("cannot check: ") + sqlite3_errmsg(db);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return verdict;
    }

    // The recording, one operation a line.
    static void dump(const FileOpLog& log) {
        static const char* const kKinds[] = {"write", "truncate", "sync",        "create", "rename",
                                             "link",  "unlink",   "sync folder", "marker"};
        for (size_t i = 0; i < log.ops.size(); ++i) {
            const FileOp& op = log.ops[i];
            std::printf("%zu %s inode %d %s%s%s offset %lld bytes %zu %s\n", i,
                        kKinds[static_cast<int>(op.kind)], op.inode, op.name.c_str(),
                        op.to.empty() ? "" : " -> ", op.to.c_str(), op.offset, op.data.size(),
                        op.kind == FileOp::Kind::Marker ? op.data.c_str() : "");
        }
    }

    // Lays the state's files out and launches on them; "" when nothing was lost, else why.
    std::string check(const CrashState& state, const std::map<std::string, long long>& start,
                      const FileOpLog& log, bool wholeGame) {
        const Allowed allowed = allowedAt(log, state.cut, start);
        const std::string path = stateDir_ + "/" + SettingsStore::kFileName;
        std::string why;
        // Before its rescue a damaged store is damaged, by design; any other must be sound as the
        // cut left it (checked on a copy by a connection that may recover it, as any opener does).
        if (!damagedAtStart_ && state.files.count(SettingsStore::kFileName)) {
            if (!layOut(state, stateDir_ + "-check")) return "cannot lay the state out";
            const std::string verdict =
                recoveredIntegrity(stateDir_ + "-check/" + SettingsStore::kFileName);
            if (verdict != "ok") why += " integrity as left: " + verdict + ";";
        }
        if (!layOut(state, stateDir_)) return "cannot lay the state out";
        engine::LogCapture quiet(true);
        SettingsStore::setDataDir(stateDir_);
        if (wholeGame) {
            engine::Director::getInstance().reset();
            GameApp app;
            if (!app.applicationDidFinishLaunching()) return "the game did not launch";
        } else {
            launchTheStore();
        }
        SettingsStore& relaunched = SettingsStore::getInstance();
        std::string lost;
        for (const auto& entry : allowed) {
            const std::string& key = entry.first;
            long long value = relaunched.hasKey(key) ? relaunched.getInt(key, 0) : kAbsent;
            // The relaunch counted on from what the state held (none: 0).
            if (key == kLaunchCount && value != kAbsent) value = value == 1 ? kAbsent : value - 1;
            if (!entry.second.count(value))
                lost += " " + key + "=" + (value == kAbsent ? "absent" : std::to_string(value));
        }
        const bool counted = !relaunched.hasUnsavedChanges();
        const int launches = PrivateUserDefault::getLaunchCount();
        SettingsStore::setDataDir(dataDir.path());
        if (!lost.empty()) why += " lost:" + lost + ";";
        if (!counted) why += " the launch was not saved;";
        const std::string verdict = testsupport::integrityCheck(path);
        if (verdict != "ok") why += " integrity: " + verdict + ";";
        const long long onDisk = testsupport::queryInteger(
            path, std::string("SELECT value FROM settings WHERE key = '") + kLaunchCount + "'");
        if (onDisk != launches) why += " launch count on disk " + std::to_string(onDisk) + ";";
        return why;
    }

    Figures judge(const FileOpLog& log, const std::map<std::string, long long>& start,
                  const testsupport::CrashStateOptions& options) {
        Figures figures;
        figures.states = testsupport::forEachCrashState(log, options, [&](const CrashState& s) {
            const std::string why = check(s, start, log, figures.distinct % kWholeGameEvery == 0);
            ++figures.distinct;
            if (why.empty()) return;
            ++figures.losing;
            if (figures.examples.size() < 3)
                figures.examples.push_back("cut " + std::to_string(s.cut) + " (" + s.how +
                                           "): " + why);
        });
        return figures;
    }

    void report(const std::string& scenario, const Figures& figures) {
        std::printf("power loss, %s: %zu states, %zu distinct, %zu losing\n", scenario.c_str(),
                    figures.states, figures.distinct, figures.losing);
        RecordProperty("states", static_cast<int>(figures.states));
        RecordProperty("distinct", static_cast<int>(figures.distinct));
        RecordProperty("losing", static_cast<int>(figures.losing));
    }

    void expectNoLosingState(const std::string& scenario, const FileOpLog& log,
                             const std::map<std::string, long long>& start) {
        const Figures figures = judge(log, start, options_);
        report(scenario, figures);
        EXPECT_GT(figures.distinct, 20u);
        EXPECT_EQ(figures.losing, 0u);
        for (const std::string& example : figures.examples) ADD_FAILURE() << example;
    }

    // A closed store holding `rows`.
    void writeStore(const std::map<std::string, long long>& rows) {
        ::mkdir(folder().c_str(), 0700);
        SettingsStore made;
        ASSERT_TRUE(made.open(store()));
        for (const auto& row : rows)
            ASSERT_TRUE(made.setInt(row.first, static_cast<int>(row.second)));
    }

    testsupport::ScratchDir session_, scratch_;
    std::unique_ptr<testsupport::SmallFileSystem> memory_;
    std::string stateDir_;
    testsupport::CrashStateOptions options_;
    bool damagedAtStart_ = false;
};

const std::map<std::string, long long> kSeasoned = {
    {kLaunchCount, 57},
    {"Twinestep_ClearCount_3", 4},
    {"Twinestep_TotalClearCount", 20},
    {"Twinestep_TotalScore", 900},
    {"Twinestep_StageUnlocked_1", 1},
    {"Twinestep_Sound", 1},
};

TEST_F(PowerLossTest, AFreshStoreAndAClear) {
    expectNoLosingState("a fresh store and a clear", record("fresh"), {});
}

TEST_F(PowerLossTest, AnExistingStoreAndAClear) {
    writeStore(kSeasoned);
    expectNoLosingState("an existing store and a clear", record("existing"), kSeasoned);
}

TEST_F(PowerLossTest, TheRescueOfADamagedStore) {
    std::map<std::string, long long> rows = kSeasoned;
    for (int stage = 10; stage < 20; ++stage)
        rows["Twinestep_ClearCount_" + std::to_string(stage)] = stage;
    writeStore(rows);
    // Noise over the primary key's index: every row is still in the table.
    const std::string bytes = testsupport::withPrimaryKeyIndexGarbled(store());
    ASSERT_FALSE(bytes.empty());
    std::remove((store() + ".lock").c_str());
    session_.write("data/" + std::string(SettingsStore::kFileName), bytes);
    damagedAtStart_ = true;
    expectNoLosingState("the rescue of a damaged store", record("rescue"), rows);
}

TEST_F(PowerLossTest, ALaunchOnALogLeftByAKill) {
    writeStore(kSeasoned);
    const int status = testsupport::runChild(
        "power-loss-set-then-die", {store(), "Twinestep_LaunchCount=58", "Twinestep_TotalScore=950",
                                    "Twinestep_PlayCount_2=3"});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_FALSE(testsupport::readWholeFile(store() + "-wal").empty());
    std::map<std::string, long long> start = kSeasoned;
    start[kLaunchCount] = 58;
    start["Twinestep_TotalScore"] = 950;
    start["Twinestep_PlayCount_2"] = 3;
    expectNoLosingState("a launch on a log left by a kill", record("after-kill"), start);
}

TEST_F(PowerLossTest, ASecondGameMergingAsItCloses) {
    writeStore(kSeasoned);
    expectNoLosingState("a second game merging as it closes", record("second-game"), kSeasoned);
}

// The test must be able to fail: without the log's syncs, or without the folder's, a power cut
// loses acknowledged changes, and some state must show it.
TEST_F(PowerLossTest, FindsLosingStatesWhenSyncsAreDropped) {
    const FileOpLog log = record("fresh");
    testsupport::CrashStateOptions noLogSyncs = options_;
    noLogSyncs.dropFileSyncs = true;
    noLogSyncs.onlySyncsOf = std::string(SettingsStore::kFileName) + "-wal";
    const Figures withoutLogSyncs = judge(log, {}, noLogSyncs);
    report("without the log's syncs", withoutLogSyncs);
    EXPECT_GT(withoutLogSyncs.losing, 0u);

    testsupport::CrashStateOptions noFolderSyncs = options_;
    noFolderSyncs.dropFolderSyncs = true;
    const Figures withoutFolderSyncs = judge(log, {}, noFolderSyncs);
    report("without the folder's syncs", withoutFolderSyncs);
    EXPECT_GT(withoutFolderSyncs.losing, 0u);
}

}  // namespace
