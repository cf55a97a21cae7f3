/*
 * Answers a stage record for any id, from a map filled out of a property list or, where the map
 * has no entry, by arithmetic on the id. The first getInstance builds the single object and loads
 * the rows; readRow filters each one before it enters the map. After that getStage only reads the
 * map, and it corrects the target on its own copy.
 */
#include "progress/StageManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ProcessServices.h"

namespace {

constexpr char kStageFile[] = "stages.plist";
constexpr char kIdKey[] = "id";
constexpr char kStageKey[] = "stage";
constexpr char kScoreKey[] = "score";
constexpr char kOptionKey[] = "option_1";

constexpr int kStagesPerBlock = 10;
constexpr int kTargetStep = 10;
constexpr int kBlocksBeforeFirstTarget = 3;

StageManager* instance = nullptr;

enum class Field { Absent, Integer, Bad };

// Leaves `out` untouched unless the answer is Integer. convertMapToData depends on this to keep a
// field's earlier value when its key is absent or bad.
Field readField(const engine::ValueMap& map, const char* key, int& out) {
    auto it = map.find(key);
    if (it == map.end()) return Field::Absent;
    const engine::Value& value = it->second;
    if (value.getType() != engine::Value::Type::Integer) return Field::Bad;
    int64_t n = value.asInt64();
    // The range is checked in 64 bits before the cast, which could otherwise turn a huge number
    // into a plausible wrong one.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return Field::Bad;
    out = static_cast<int>(n);
    return Field::Integer;
}

// A record fit to be played, or false with a log line saying why the row is refused.
bool readRow(const engine::Value& row, size_t rowNumber, StageData& data) {
    if (row.getType() != engine::Value::Type::Dictionary) {
        engine::log("StageManager: row %zu of %s is not a dictionary; refused", rowNumber,
                    kStageFile);
        return false;
    }
    const engine::ValueMap& map = row.asValueMap();
    // This pass only looks for bad values, so the log can name the key. An absent key gets through
    // here; the next loop demands three of the four, which is how a missing "option_1" stays 0.
    for (const char* key : {kIdKey, kStageKey, kScoreKey, kOptionKey}) {
        int ignored = 0;
        if (readField(map, key, ignored) == Field::Bad) {
            engine::log("StageManager: row %zu of %s: \"%s\" is not a 32-bit integer; refused",
                        rowNumber, kStageFile, key);
            return false;
        }
    }
    for (const char* key : {kIdKey, kStageKey, kScoreKey}) {
        if (map.count(key) == 0) {
            engine::log("StageManager: row %zu of %s has no \"%s\"; refused", rowNumber, kStageFile,
                        key);
            return false;
        }
    }
    // The answer can be ignored because the loops above have already ruled out every bad field.
    StageManager::convertMapToData(map, data);
    if (data.id < 1) {
        engine::log("StageManager: row %zu of %s has id %d, below 1; refused", rowNumber,
                    kStageFile, data.id);
        return false;
    }
    // Kept as listed: the game scene refuses to play it, rather than the player silently
    // getting another mechanic under this id.
    if (data.stage < StageManager::kFirstStageType || data.stage > StageManager::kLastStageType) {
        engine::log(
            "StageManager: row %zu of %s gives stage %d mechanic type %d, not %d to %d; "
            "it cannot be played",
            rowNumber, kStageFile, data.id, data.stage, StageManager::kFirstStageType,
            StageManager::kLastStageType);
    }
    return true;
}

}  // namespace

StageManager* StageManager::getInstance() {
    if (!instance) {
        instance = new StageManager();
        instance->initStageData();
        engine::addServiceReset(&StageManager::destroyInstance);
    }
    return instance;
}

void StageManager::destroyInstance() {
    // Pointers handed out by getInstance are invalid after this. Clearing the variable makes the
    // next call build a new object instead of answering the deleted one.
    delete instance;
    instance = nullptr;
}

void StageManager::initStageData() {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    // A missing or empty file is no error: the map stays empty and every stage is computed.
    if (!files.isFileExist(kStageFile)) return;
    engine::ValueVector rows = files.getValueVectorFromFile(kStageFile);
    if (rows.empty()) return;
    engine::log("%s %ld", kStageFile, static_cast<long>(rows.size()));

    for (size_t i = 0; i < rows.size(); ++i) {
        StageData data;
        // The record is declared inside the loop, so a field absent from this row gets its default
        // and not the previous row's value. Row numbers in the log count from 1.
        if (!readRow(rows[i], i + 1, data)) continue;
        if (!stages_.emplace(data.id, data).second)
            engine::log("StageManager: row %zu of %s lists stage %d again; the earlier row stays",
                        i + 1, kStageFile, data.id);
    }
    for (const auto& [id, data] : stages_)
        engine::log("%d stage: (%d, %d, %d)", id, data.id, data.stage, data.score);
}

StageData StageManager::getStage(int id) const {
    auto it = stages_.find(id);
    // The record is a copy, so raising its target leaves the map as loaded and the log line comes
    // again on each request. An unlisted id 5 is computed as 10 * (0 - 3) = -30 and answered as 1.
    StageData data = it != stages_.end() ? it->second : createDynamicStage(id);
    // A target of 0 or less would clear on the first point, or never show a sensible goal.
    if (data.score < kLowestTarget) {
        engine::log("StageManager: stage %d has target %d, below %d; it gets %d", id, data.score,
                    kLowestTarget, kLowestTarget);
        data.score = kLowestTarget;
    }
    return data;
}

StageData StageManager::createDynamicStage(int id) {
    if (id < 1)
        engine::log("StageManager: stage id %d is below 1; answering a computed record", id);
    // 64-bit arithmetic and a floored remainder: no overflow at the ends of the int range, and
    // every id gets a mechanic type from 1 to 10.
    const int64_t index = static_cast<int64_t>(id) - 1;
    // The remainder takes the sign of the dividend in C++: id 0 has index -1 and remainder -1,
    // which becomes 9 and so type 10.
    int64_t remainder = index % kStagesPerBlock;
    if (remainder < 0) remainder += kStagesPerBlock;
    // Each block of ten ids shares one target: id 57 has index 56, so type 7 and target 10 * (5 -
    // 3) = 20.
    int64_t target = kTargetStep * (index / kStagesPerBlock - kBlocksBeforeFirstTarget);
    // Only ids near the bottom of the int range leave it; they get its end.
    target = std::max<int64_t>(target, std::numeric_limits<int>::min());

    StageData data;
    data.id = id;
    data.stage = static_cast<int>(remainder) + kFirstStageType;
    data.score = static_cast<int>(target);
    data.option_1 = 0;
    return data;
}

bool StageManager::convertMapToData(const engine::ValueMap& map, StageData& data) {
    bool allUsable = true;
    // The &= does not short-circuit, so the remaining fields are still read after a bad one.
    allUsable &= readField(map, kIdKey, data.id) != Field::Bad;
    allUsable &= readField(map, kStageKey, data.stage) != Field::Bad;
    allUsable &= readField(map, kScoreKey, data.score) != Field::Bad;
    allUsable &= readField(map, kOptionKey, data.option_1) != Field::Bad;
    return allUsable;
}
