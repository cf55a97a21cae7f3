// The cost of saving progress, on a store that holds a seasoned player's progress (19 stages
// cleared three times, stage 20 open; about 580 keys), against a simple store that rewrites a
// whole XML file of the same keys at every set and syncs it:
//   StoreWrite/SettingsStore         one durable set of one value (the game's setter: write
//                                    through to SQLite, flush);
//   StoreWrite/XmlRewrite            baseline: the same set, rewriting and syncing the XML file;
//   ClearBookkeeping/GameScene       the game scene's whole end of a run on a first clear of
//                                    stage 20 (best score, clear count, next stage, next skin,
//                                    play count, total score, reports, ending status, result
//                                    layer): endGame(true, false);
//   ClearBookkeeping/Steps           its bookkeeping steps alone, called one by one in one
//                                    write batch, as the scene makes them;
//   ClearBookkeeping/XmlRewrite      baseline: the same keys set to the same values, one XML
//                                    rewrite and sync per set;
//   StoreWrite/SettingsStoreBusy     the same set while another connection holds the file's write
//                                    lock: the set waits its short busy time, keeps the value in
//                                    memory and answers false; the wait is what a player feels;
//   StoreWrite/XmlCrashSafe,         the same baselines written so that a crash leaves the old
//   ClearBookkeeping/XmlCrashSafe    file or the new one, never half of one: a temporary file
//                                    written and synced, renamed over the old, the folder synced.
// Every iteration starts from the same saved progress. Each reports the syncs it made (fsync
// and fdatasync calls of the process, counted here) per iteration, and the file system of the
// store's folder, which is made under the build tree (a real disk, not a tmpfs, where possible;
// TWINESTEP_BENCH_STORE_DIR names another).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "benchsupport/GameWorld.h"
#include "benchsupport/QuietStderr.h"
#include "benchsupport/StoreFile.h"
#include "benchsupport/SyncCounter.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/GameScene.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kStages = 70;
constexpr int kClearedStages = 19;
constexpr int kClearsEach = 3;
constexpr int kClearedStage = kClearedStages + 1;
constexpr int kRunScore = 30;

using benchsupport::readDatabase;
using benchsupport::Rows;
using benchsupport::writeDatabase;

std::string key(const std::string& name) {
    return PrivateUserDefault::getKeyName(name);
}
std::string key(const std::string& format, int stage) {
    return PrivateUserDefault::getKeyName(format, stage);
}

// Every key of the game's progress for a player who has cleared stages 1 to 19 three times.
Rows seasonedProgress() {
    Rows rows;
    for (int stage = 1; stage <= kStages; ++stage) {
        const bool cleared = stage <= kClearedStages;
        rows[key("StageUnlocked_%d", stage)] = stage <= kClearedStage ? "1" : "0";
        rows[key("StageCleared_%d", stage)] = cleared ? "1" : "0";
        rows[key("ScoreWithStage%d", stage)] = cleared ? "25" : "0";
        rows[key("PlayCount_%d", stage)] = cleared ? "7" : "0";
        rows[key("ClearCount_%d", stage)] = cleared ? std::to_string(kClearsEach) : "0";
        rows[key("UnlockedSkin_%d", stage)] = cleared ? std::to_string(kClearsEach) : "0";
        rows[key("CurrentSkin_%d", stage)] = cleared ? std::to_string(kClearsEach) : "0";
        rows[key("ExistsNewSkin_%d", stage)] = "0";
    }
    rows[key("InitialLaunch")] = "1";
    rows[key("LaunchCount")] = "40";
    rows[key("Sound")] = "1";
    rows[key("TotalScore")] = "2400";
    rows[key("CurrentStage")] = std::to_string(kClearedStage);
    rows[key("IsPauseBG")] = "0";
    rows[key("TotalPlayCount")] = std::to_string(7 * kClearedStages);
    rows[key("TotalClearCount")] = std::to_string(kClearsEach * kClearedStages);
    rows[key("MaxUnlockedSkin")] = std::to_string(kClearsEach);
    rows[key("TotalStages")] = std::to_string(kStages);
    rows[key("IsReviewDone")] = "1";
    rows[key("IsTutorialDone")] = "1";
    return rows;
}

using benchsupport::syncCount;

// The name of the file system that holds `path`.
std::string fileSystemOf(const std::string& path) {
    struct statfs info;
    if (::statfs(path.c_str(), &info) != 0) return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
        case EXT4_SUPER_MAGIC:
            return "ext4";
        case TMPFS_MAGIC:
            return "tmpfs";
        case BTRFS_SUPER_MAGIC:
            return "btrfs";
        case XFS_SUPER_MAGIC:
            return "xfs";
        case OVERLAYFS_SUPER_MAGIC:
            return "overlayfs";
        case 0x01021997:
            return "9p";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.f_type));
            return text;
        }
    }
}

// The keys whose value differs between two readings, with the later value.
std::vector<std::pair<std::string, std::string>> changes(const Rows& before, const Rows& after) {
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        if (it == before.end() || it->second != v) changed.emplace_back(k, v);
    }
    return changed;
}

// A simple store: the whole document in memory, and at every set the whole file rewritten
// and synced before the set returns; in place, or crash-safe through a temporary file.
class XmlRewriteStore {
  public:
    enum class Write { InPlace, CrashSafe };

    XmlRewriteStore(const std::string& path, const Rows& rows, Write how = Write::InPlace)
        : path_(path), how_(how) {
        pugi::xml_node map = document_.append_child("map");
        for (const auto& [k, v] : rows) {
            pugi::xml_node entry = map.append_child("integer");
            entry.append_attribute("key") = k.c_str();
            entry.text() = v.c_str();
        }
    }
    bool set(const std::string& k, const std::string& value) {
        pugi::xml_node map = document_.child("map");
        pugi::xml_node entry = map.find_child_by_attribute("integer", "key", k.c_str());
        if (!entry) {
            entry = map.append_child("integer");
            entry.append_attribute("key") = k.c_str();
        }
        entry.text() = value.c_str();
        std::ostringstream text;
        document_.save(text);
        const std::string bytes = text.str();
        const std::string written = how_ == Write::InPlace ? path_ : path_ + ".tmp";
        const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (how_ == Write::InPlace || !ok) return ok;
        if (std::rename(written.c_str(), path_.c_str()) != 0) return false;
        // The rename itself is durable once the folder is synced.
        const std::string folder = path_.substr(0, path_.find_last_of('/'));
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0) return false;
        ok = ::fsync(dir) == 0;
        return ::close(dir) == 0 && ok;
    }
    size_t fileSize() const {
        std::ostringstream text;
        document_.save(text);
        return text.str().size();
    }

  private:
    std::string path_;
    Write how_;
    pugi::xml_document document_;
};

// The launched game over a store holding the seasoned progress.
class SeasonedGame {
  public:
    SeasonedGame() {
        rows_ = seasonedProgress();
        engine::SettingsStore::setDataDir("");
        ready_ = world_.isLaunched() && writeDatabase(storePath(), rows_);
        // The store opens again, on the file just written.
        engine::SettingsStore::setDataDir(world_.dataDir());
        ready_ = ready_ && PrivateUserDefault::getTotalStages() == kStages;
    }
    bool isReady() const { return ready_; }
    std::string storePath() const {
        return world_.dataDir() + "/" + engine::SettingsStore::kFileName;
    }
    const Rows& rows() const { return rows_; }
    const std::string& dataDir() const { return world_.dataDir(); }

    // Puts back the values of the seasoned progress that a run changed.
    void restore() {
        for (const auto& change : changes(rows_, readDatabase(storePath())))
            PrivateUserDefault::setValue(change.first, std::stoi(rows_.at(change.first)));
    }

    // A fresh game scene for stage 20, its run played to a score, about to end.
    GameScene* runAboutToClear() {
        engine::Director& director = engine::Director::getInstance();
        engine::RefPtr<engine::Scene> scene =
            GameScene::createScene(kClearedStage, GameScene::Start);
        if (!scene) return nullptr;
        director.replaceScene(scene.get());
        director.stepFrame();
        auto* game = scene->getChildByTag<GameScene>(GameScene::kTagInScene);
        if (game) game->addScore(kRunScore, 0);
        return game;
    }

  private:
    benchsupport::GameWorld world_;
    Rows rows_;
    bool ready_ = false;
};

SeasonedGame* game = nullptr;
testsupport::ScratchDir* xmlDir = nullptr;

// The syncs made since `before`, per iteration, and where the store lives.
void reportSyncs(benchmark::State& state, long before, const std::string& folder) {
    const double iterations = static_cast<double>(state.iterations());
    state.counters["syncs"] =
        iterations > 0 ? static_cast<double>(syncCount - before) / iterations : 0.0;
    state.SetLabel(fileSystemOf(folder) + " " + folder);
}

void StoreWriteSettingsStore(benchmark::State& state) {
    int value = 0;
    const long syncs = syncCount;
    for (auto _ : state) {
        if (!PrivateUserDefault::setTotalScore(++value)) state.SkipWithError("the set failed");
    }
    reportSyncs(state, syncs, game->dataDir());
    game->restore();
    state.counters["keys"] = static_cast<double>(game->rows().size());
}

// Another program's connection in the middle of a write: it holds SQLite's write lock until it
// is destroyed, then gives it back without writing.
class WriteLockHolder {
  public:
    explicit WriteLockHolder(const std::string& path) {
        held_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
                sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLockHolder() {
        if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteLockHolder(const WriteLockHolder&) = delete;
    WriteLockHolder& operator=(const WriteLockHolder&) = delete;
    bool isHeld() const { return held_; }

  private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

void StoreWriteSettingsStoreBusy(benchmark::State& state) {
    int value = 0;
    const long syncs = syncCount;
    {
        // Each refused set logs a line; they are written, but not among the figures.
        benchsupport::QuietStderr quiet;
        WriteLockHolder other(game->storePath());
        if (!other.isHeld()) {
            state.SkipWithError("the other connection could not take the write lock");
            return;
        }
        for (auto _ : state) {
            if (PrivateUserDefault::setTotalScore(++value)) {
                state.SkipWithError("a set went through a held write lock");
                break;
            }
        }
    }
    reportSyncs(state, syncs, game->dataDir());
    // Once the lock is given back the waiting value reaches the disk.
    if (!PrivateUserDefault::setTotalScore(value)) state.SkipWithError("the kept value was lost");
    game->restore();
}

void StoreWriteXml(benchmark::State& state, XmlRewriteStore::Write how) {
    XmlRewriteStore store(xmlDir->file("UserDefault.xml"), game->rows(), how);
    const std::string k = key("TotalScore");
    int value = 0;
    const long syncs = syncCount;
    for (auto _ : state) {
        if (!store.set(k, std::to_string(++value))) state.SkipWithError("the write failed");
    }
    reportSyncs(state, syncs, xmlDir->path());
    state.counters["keys"] = static_cast<double>(game->rows().size());
    state.counters["bytes"] = static_cast<double>(store.fileSize());
}

template <class End>
void timeEnds(benchmark::State& state, End end) {
    size_t written = 0;
    long syncs = 0;
    for (auto _ : state) {
        GameScene* run = game->runAboutToClear();
        if (!run) {
            state.SkipWithError("the game scene could not be built");
            return;
        }
        const long syncsBefore = syncCount;
        const auto start = std::chrono::steady_clock::now();
        end(*run);
        const auto stop = std::chrono::steady_clock::now();
        syncs += syncCount - syncsBefore;
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        written = changes(game->rows(), readDatabase(game->storePath())).size();
        game->restore();
    }
    state.counters["keys_written"] = static_cast<double>(written);
    state.counters["syncs"] =
        static_cast<double>(syncs) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetLabel(fileSystemOf(game->dataDir()) + " " + game->dataDir());
}

void ClearBookkeepingGameScene(benchmark::State& state) {
    timeEnds(state, [](GameScene& run) { run.endGame(true, false); });
}

// The steps of endGame(true, false) and displayEndingLayer that save and report, in their order.
void ClearBookkeepingSteps(benchmark::State& state) {
    timeEnds(state, [](GameScene& run) {
        // In one batch, as the game scene writes them.
        PrivateUserDefault::WriteBatch bookkeeping;
        const int stageId = run.getStageId();
        if (run.getScore() > PrivateUserDefault::getBestScoreWithStage(stageId)) {
            run.setIsBest(true);
            PrivateUserDefault::setBestScoreWithStage(stageId, run.getScore());
        }
        run.setIsSuccess(true);
        run.setStageCleared(stageId);
        run.unlockNextStage(stageId);
        run.unlockNextSkin();
        run.reportScoreWithClearCount(run.getTotalClearsCount());
        run.beforeDisplayEndingLayer();
        benchmark::DoNotOptimize(run.checkEndingStatus());
    });
}

void ClearBookkeepingXml(benchmark::State& state, XmlRewriteStore::Write how) {
    // The keys and values one clear writes, read from a real one.
    GameScene* run = game->runAboutToClear();
    if (!run) {
        state.SkipWithError("the game scene could not be built");
        return;
    }
    run->endGame(true, false);
    const auto written = changes(game->rows(), readDatabase(game->storePath()));
    game->restore();
    const long syncs = syncCount;
    for (auto _ : state) {
        state.PauseTiming();
        XmlRewriteStore store(xmlDir->file("UserDefault.xml"), game->rows(), how);
        state.ResumeTiming();
        for (const auto& [k, v] : written) {
            if (!store.set(k, v)) state.SkipWithError("the write failed");
        }
    }
    reportSyncs(state, syncs, xmlDir->path());
    state.counters["keys_written"] = static_cast<double>(written.size());
}

void registerAll() {
    benchmark::RegisterBenchmark("StoreWrite/SettingsStore", StoreWriteSettingsStore)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StoreWrite/SettingsStoreBusy", StoreWriteSettingsStoreBusy)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StoreWrite/XmlRewrite", StoreWriteXml,
                                 XmlRewriteStore::Write::InPlace)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StoreWrite/XmlCrashSafe", StoreWriteXml,
                                 XmlRewriteStore::Write::CrashSafe)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ClearBookkeeping/GameScene", ClearBookkeepingGameScene)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClearBookkeeping/Steps", ClearBookkeepingSteps)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClearBookkeeping/XmlRewrite", ClearBookkeepingXml,
                                 XmlRewriteStore::Write::InPlace)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ClearBookkeeping/XmlCrashSafe", ClearBookkeepingXml,
                                 XmlRewriteStore::Write::CrashSafe)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

// The folder the stores are made in: TWINESTEP_BENCH_STORE_DIR, or one in the build tree,
// which sits on a disk where a sync costs what it costs on a phone's flash, more or less.
void chooseStoreFolder() {
    const char* chosen = std::getenv("TWINESTEP_BENCH_STORE_DIR");
    const std::string folder =
        chosen && *chosen ? chosen : std::string(TWINESTEP_BINARY_DIR) + "/bench-store";
    ::mkdir(folder.c_str(), 0700);
    ::setenv("TMPDIR", folder.c_str(), 1);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    chooseStoreFolder();
    int status = 1;
    {
        SeasonedGame seasoned;
        testsupport::ScratchDir xml;
        if (seasoned.isReady()) {
            game = &seasoned;
            xmlDir = &xml;
            registerAll();
            benchmark::RunSpecifiedBenchmarks();
            status = 0;
        }
        game = nullptr;
        xmlDir = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
