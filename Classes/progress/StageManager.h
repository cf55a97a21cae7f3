// The stage catalogue: the records listed in "stages.plist" (found through the asset search
// paths) and, for every other id, a record computed from the id, so ids go on without limit.
//
// Rows of the file that cannot make a record are refused with a log line and their id gets the
// computed record: a row that is not a dictionary, or whose "id", "stage" or "score" is absent,
// not an integer or out of the 32-bit range, or an id below 1. A missing "option_1" is 0. A row
// whose mechanic type is outside 1 to 10 is kept as listed, with a log line: the game scene
// then offers only the way back. When an id is listed twice the first row stays. Every answered
// target is at least 1 (a lower one is raised, with a log line).
#pragma once

#include <map>

#include "engine/Value.h"
#include "progress/StageData.h"

class StageManager {
  public:
    static constexpr int kFirstStageType = 1;
    static constexpr int kLastStageType = 10;
    static constexpr int kLowestTarget = 1;

    // Created, and "stages.plist" loaded, on the first call.
    static StageManager* getInstance();
    // Drops the singleton; the next getInstance loads the file again.
    static void destroyInstance();

    // The file's record for `id`, else the computed one, its target raised to at least 1; never
    // fails.
    StageData getStage(int id) const;

    // The computed record: mechanic ((id - 1) mod 10) + 1 (floored, so always 1 to 10), target
    // 10 * ((id - 1) / 10 - 3) (0 or less below id 41, which the stage table covers), option 0.
    // Ids below 1 are logged.
    static StageData createDynamicStage(int id);

    // Fills the fields whose key the dictionary holds as an integer fitting 32 bits; other fields
    // keep their value. False when a key is present with a value of another kind or range.
    static bool convertMapToData(const engine::ValueMap& map, StageData& data);

  private:
    StageManager() = default;
    void initStageData();

    std::map<int, StageData> stages_;
};
