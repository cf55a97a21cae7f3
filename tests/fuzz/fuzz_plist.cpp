// Property lists from a hostile file: parsePlist, then what the game makes of the result. An array
// goes through the stage catalogue's row conversion and through the catalogue itself, loaded from
// the input as its stages.plist; a dictionary goes through the sprite sheet reader.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "FuzzCheck.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteSheetData.h"
#include "engine/Value.h"
#include "progress/StageManager.h"
#include "support/ScratchDir.h"

namespace {

using engine::Value;

constexpr int kMostRowsLookedUp = 64;

bool fitsInt(int64_t n) {
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Every conversion of every value answers without undefined behaviour, as the header promises.
void convertAll(const Value& value) {
    const bool b = value.asBool();
    const int i = value.asInt();
    const int64_t wide = value.asInt64();
    const double d = value.asDouble();
    const float f = value.asFloat();
    const std::string text = value.asString();
    (void)b;
    (void)d;
    (void)f;
    (void)text;
    if (value.getType() == Value::Type::Integer) {
        const int64_t clamped =
            wide < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
            : wide > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : wide;
        FUZZ_CHECK(i == clamped);
    }
    if (value.getType() == Value::Type::Real && std::isnan(value.asDouble())) FUZZ_CHECK(i == 0);
    for (const Value& item : value.asValueVector()) convertAll(item);
    for (const auto& entry : value.asValueMap()) convertAll(entry.second);
}

// convertMapToData keeps its contract: true exactly when every present field is a 32-bit integer,
// and those fields are copied.
void checkRowConversion(const engine::ValueMap& row) {
    StageData data{-7, -7, -7, -7};
    const bool converted = StageManager::convertMapToData(row, data);
    bool allUsable = true;
    const char* keys[] = {"id", "stage", "score", "option_1"};
    int* fields[] = {&data.id, &data.stage, &data.score, &data.option_1};
    for (int k = 0; k < 4; ++k) {
        auto it = row.find(keys[k]);
        if (it == row.end()) {
            FUZZ_CHECK(*fields[k] == -7);
            continue;
        }
        const bool usable =
            it->second.getType() == Value::Type::Integer && fitsInt(it->second.asInt64());
        allUsable = allUsable && usable;
        if (usable) FUZZ_CHECK(*fields[k] == static_cast<int>(it->second.asInt64()));
    }
    FUZZ_CHECK(converted == allUsable);
}

// An asset root of its own for one input, holding the input as data/stages.plist; gone with the
// object, so that no run leaves files behind.
class StageFileRoot {
  public:
    explicit StageFileRoot(const std::string& bytes) {
        if (!folder_.path().empty()) folder_.write("data/stages.plist", bytes);
    }
    const std::string& root() const { return folder_.path(); }

  private:
    testsupport::ScratchDir folder_;
};

// Whether a row names `id` with the mechanic type `type`.
bool listsType(const engine::ValueVector& rows, int id, int type) {
    for (const Value& row : rows) {
        const engine::ValueMap& map = row.asValueMap();
        auto rowId = map.find("id");
        auto rowType = map.find("stage");
        if (rowId == map.end() || rowType == map.end()) continue;
        if (rowId->second.getType() != Value::Type::Integer ||
            rowType->second.getType() != Value::Type::Integer)
            continue;
        if (rowId->second.asInt64() == id && rowType->second.asInt64() == type) return true;
    }
    return false;
}

// The catalogue loaded from these rows answers, for every id they name, a record of that id with
// a target of at least 1 and a mechanic of 1 to 10 unless the file lists the id with another.
void checkCatalogue(const std::string& bytes, const engine::ValueVector& rows) {
    StageFileRoot files(bytes);
    if (files.root().empty()) return;
    engine::FileUtils::getInstance().setAssetRoot(files.root());
    engine::FileUtils::getInstance().setSearchPaths({"data"});
    StageManager::destroyInstance();
    const StageManager* stages = StageManager::getInstance();
    int looked = 0;
    for (const Value& row : rows) {
        if (looked++ == kMostRowsLookedUp) break;
        const engine::ValueMap& map = row.asValueMap();
        auto id = map.find("id");
        if (id == map.end() || id->second.getType() != Value::Type::Integer ||
            !fitsInt(id->second.asInt64()))
            continue;
        const int stageId = static_cast<int>(id->second.asInt64());
        const StageData data = stages->getStage(stageId);
        FUZZ_CHECK(data.id == stageId);
        FUZZ_CHECK(data.score >= StageManager::kLowestTarget);
        // A type outside 1 to 10 only ever comes from a row listing this id with it.
        if (data.stage < StageManager::kFirstStageType || data.stage > StageManager::kLastStageType)
            FUZZ_CHECK(listsType(rows, stageId, data.stage));
    }
    StageManager::destroyInstance();
}

void checkSpriteSheet(const engine::ValueMap& plist) {
    engine::SpriteSheetData sheet;
    if (!engine::parseSpriteSheet(plist, "fuzz.plist", sheet)) {
        FUZZ_CHECK(sheet.frames.empty());
        return;
    }
    for (const engine::SheetFrame& frame : sheet.frames) {
        const engine::Rect& r = frame.rectInPixels;
        FUZZ_CHECK(std::isfinite(r.getMinX()) && std::isfinite(r.getMinY()));
        FUZZ_CHECK(std::isfinite(r.getMaxX()) && std::isfinite(r.getMaxY()));
        FUZZ_CHECK(r.size.width >= 0.f && r.size.height >= 0.f);
        FUZZ_CHECK(std::isfinite(frame.offsetInPixels.x) && std::isfinite(frame.offsetInPixels.y));
        FUZZ_CHECK(frame.originalSizeInPixels.width >= 0.f &&
                   frame.originalSizeInPixels.height >= 0.f);
    }
    // A texture name that the cache would use stays below the sheet's folder.
    const std::string joined = engine::FileUtils::joinInside("images", sheet.textureFileName);
    if (!joined.empty()) {
        FUZZ_CHECK(joined.compare(0, 7, "images/") == 0);
        FUZZ_CHECK(joined.find("/../") == std::string::npos);
        FUZZ_CHECK(joined.size() < 3 || joined.compare(joined.size() - 3, 3, "/..") != 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const engine::PlistResult result = engine::parsePlist(bytes, "fuzz.plist");
    if (result.error != engine::PlistError::None) {
        FUZZ_CHECK(result.root.isNull());
        FUZZ_CHECK(!result.message.empty());
        return 0;
    }
    FUZZ_CHECK(!result.root.isNull());
    convertAll(result.root);
    if (result.root.getType() == Value::Type::Array) {
        const engine::ValueVector& rows = result.root.asValueVector();
        for (const Value& row : rows)
            if (row.getType() == Value::Type::Dictionary) checkRowConversion(row.asValueMap());
        checkCatalogue(bytes, rows);
    } else if (result.root.getType() == Value::Type::Dictionary) {
        checkSpriteSheet(result.root.asValueMap());
    }
    return 0;
}
