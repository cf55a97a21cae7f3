// libFuzzer entry for the game on hostile saved progress: a settings table of the game's own keys
// with fuzzed values (huge, negative, fractional, not numbers at all) is written into a real
// SQLite store on a temporary file; then the game launches headless on it, opens the stage
// select, plays a few frames of a run and ends it. Nothing may crash, overflow or hang, the grid
// must stay within its stage limit, and what the run saves must stay in range.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "GameApp.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "game/GameScene.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/StageScene.h"

namespace {

constexpr const char* kPlainItems[] = {
    "InitialLaunch",   "LaunchCount", "Sound",          "TotalScore",
    "CurrentStage",    "IsPauseBG",   "TotalPlayCount", "TotalClearCount",
    "MaxUnlockedSkin", "TotalStages", "IsReviewDone",   "IsTutorialDone",
};
constexpr const char* kStageItems[] = {
    "StageUnlocked_%d", "StageCleared_%d", "ScoreWithStage%d", "PlayCount_%d",
    "ClearCount_%d",    "UnlockedSkin_%d", "CurrentSkin_%d",   "ExistsNewSkin_%d",
};
// Stage ids where the rules turn: the first stages, the edges of the first list and its growth.
constexpr int kStageIds[] = {1, 2, 3, 4, 5, 29, 30, 69, 70, 71, 100, 101, 9999, 10000};
constexpr int64_t kEdgeNumbers[] = {0,
                                    1,
                                    -1,
                                    2,
                                    4,
                                    8,
                                    9,
                                    10,
                                    24,
                                    69,
                                    70,
                                    100,
                                    101,
                                    9999,
                                    10000,
                                    10001,
                                    50000000,
                                    INT_MAX,
                                    INT_MAX - 1,
                                    INT_MIN,
                                    INT_MIN + 1,
                                    2147483648LL,
                                    -2147483649LL,
                                    INT64_MAX,
                                    INT64_MIN};
constexpr const char* kOddTexts[] = {"",       "true", "false", "nan",  "inf", "-inf",  "1e308",
                                     "-1e308", "3.7",  "-0.5",  "0x10", " 12", "12abc", "١٢"};

struct Row {
    std::string key;
    enum class Kind { Integer, Real, Text } kind = Kind::Integer;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

std::string stageKey(const char* format, int id) {
    return PrivateUserDefault::getKeyName(format, id);
}

int pickStageId(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) return input.PickValueInArray(kStageIds);
    return input.ConsumeIntegralInRange<int>(-2, 200);
}

Row pickRow(FuzzedDataProvider& input) {
    Row row;
    if (input.ConsumeBool())
        row.key = PrivateUserDefault::getKeyName(input.PickValueInArray(kPlainItems));
    else
        row.key = stageKey(input.PickValueInArray(kStageItems), pickStageId(input));
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            row.integer = input.PickValueInArray(kEdgeNumbers);
            break;
        case 1:
            row.integer = input.ConsumeIntegral<int64_t>();
            break;
        case 2:
            row.kind = Row::Kind::Real;
            row.real = input.ConsumeFloatingPoint<double>();
            break;
        case 3:
            row.kind = Row::Kind::Text;
            row.text = input.PickValueInArray(kOddTexts);
            break;
        default:
            row.kind = Row::Kind::Text;
            row.text = input.ConsumeRandomLengthString(24);
            break;
    }
    return row;
}

// A player who cleared stages 1 to `cleared` (so the list may grow), then the fuzzed rows over it.
std::vector<Row> pickTable(FuzzedDataProvider& input) {
    std::vector<Row> rows;
    const int cleared = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(0, 141) : 0;
    for (int id = 1; id <= cleared; ++id) {
        for (const char* item : {"StageUnlocked_%d", "StageCleared_%d"}) {
            Row row;
            row.key = stageKey(item, id);
            row.integer = 1;
            rows.push_back(row);
        }
    }
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, 48);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i)
        rows.push_back(pickRow(input));
    return rows;
}

std::string makeStoreDir() {
    // Every set of the store is a synced write: memory, where there is a memory file system.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/twinestep-fuzz-progress-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
}

// Replaces the store's file by one holding exactly `rows`, written the way the store writes.
void writeStore(const std::string& dir, const std::vector<Row>& rows) {
    engine::SettingsStore::setDataDir(dir);  // closes the open store
    const std::string path = dir + "/" + engine::SettingsStore::kFileName;
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
    sqlite3* db = nullptr;
    FUZZ_CHECK(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    FUZZ_CHECK(sqlite3_exec(db,
                            "PRAGMA journal_mode=WAL; BEGIN; CREATE TABLE settings(key TEXT "
                            "PRIMARY KEY, value)",
                            nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    FUZZ_CHECK(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?, ?)", -1, &insert,
                                  nullptr) == SQLITE_OK);
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.key.c_str(), -1, SQLITE_TRANSIENT);
        if (row.kind == Row::Kind::Integer)
            sqlite3_bind_int64(insert, 2, row.integer);
        else if (row.kind == Row::Kind::Real)
            sqlite3_bind_double(insert, 2, row.real);
        else
            sqlite3_bind_text(insert, 2, row.text.data(), static_cast<int>(row.text.size()),
                              SQLITE_TRANSIENT);
        FUZZ_CHECK(sqlite3_step(insert) == SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    FUZZ_CHECK(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK);
    sqlite3_close(db);
}

struct Process {
    std::string storeDir = makeStoreDir();
    engine::LogCapture quiet{true};

    Process() {
        engine::FileUtils::getInstance().setAssetRoot(TWINESTEP_DEFAULT_ASSET_DIR);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::View::setFactory([](const std::string& title) {
            return engine::RefPtr<engine::View>(new engine::View(title, engine::Size(640, 960)));
        });
        engine::seedRandom(1);
        engine::setWallClock([] { return static_cast<std::time_t>(1798761600); });
    }
    // Runs after the store itself is gone (it is a static too), so only the files are removed.
    ~Process() {
        const std::string path = storeDir + "/" + engine::SettingsStore::kFileName;
        for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
        ::rmdir(storeDir.c_str());
    }
};

void step(int frames) {
    static engine::NullRenderBackend backend(640, 960);
    engine::Director& director = engine::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        director.stepFrame();
        director.drawFrame(backend);
    }
}

void tap(const engine::Vec2& at) {
    engine::Director::getInstance().queueTouch(engine::TouchPhase::Began, 0, at);
    step(1);
    engine::Director::getInstance().queueTouch(engine::TouchPhase::Ended, 0, at);
    step(1);
}

GameScene* runningGame() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? dynamic_cast<GameScene*>(scene->getChildByTag(GameScene::kTagInScene)) : nullptr;
}

void playRun(FuzzedDataProvider& input, int stageId) {
    engine::Director& director = engine::Director::getInstance();
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(stageId, GameScene::Start);
    if (!scene) return;  // an unplayable stage: the game stays where it was
    director.replaceScene(scene.get());
    step(2);
    GameScene* game = runningGame();
    FUZZ_CHECK(game != nullptr);
    const engine::Size size = director.getVisibleSize();
    const engine::Vec2 centre(size.width / 2.f, size.height / 2.f);
    tap(centre);  // closes the help layer: the run starts
    step(8);
    const int frames = input.ConsumeIntegralInRange<int>(0, 30);
    for (int i = 0; i < frames && !game->getIsGameOver(); ++i) {
        director.queueTouch(
            input.ConsumeBool() ? engine::TouchPhase::Began : engine::TouchPhase::Ended, 0, centre);
        step(1);
    }
    const int points = input.ConsumeIntegralInRange<int>(0, 5);
    for (int i = 0; i < points && !game->getIsGameOver(); ++i) game->updateScore();
    if (!game->getIsGameOver()) game->endGame(input.ConsumeBool(), false);
    // The result layer shows a second after a death, at once after a clear.
    step(70);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Process process;
    FuzzedDataProvider input(data, size);
    writeStore(process.storeDir, pickTable(input));

    engine::Director& director = engine::Director::getInstance();
    director.reset();
    AdInterstitialUtil::destroyInstance();
    GameApp app;
    FUZZ_CHECK(app.applicationDidFinishLaunching());
    step(2);

    engine::RefPtr<engine::Scene> select = StageScene::createScene(false);
    FUZZ_CHECK(select != nullptr);
    director.replaceScene(select.get());
    step(3);
    auto* stages = dynamic_cast<StageScene*>(select->getChildByTag(StageScene::kSceneTag));
    FUZZ_CHECK(stages != nullptr);
    const int total = PrivateUserDefault::getTotalStages();
    const int shown = SavedRange::totalStages(total);
    FUZZ_CHECK(stages->getStageButton(shown) != nullptr);
    FUZZ_CHECK(stages->getStageButton(shown + 1) == nullptr);

    const int stageId = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(1, shown) : 1;
    playRun(input, stageId);

    // What the run saved stays in range, whatever it started from.
    FUZZ_CHECK(PrivateUserDefault::getTotalPlayCount() >= 0);
    FUZZ_CHECK(PrivateUserDefault::getPlayCount(stageId) >= 0);
    FUZZ_CHECK(PrivateUserDefault::getTotalScore() >= 0);
    director.reset();
    process.quiet.clear();
    return 0;
}
