// A stage table of a test's own, written where the game reads it ("data/stages.plist" of an
// asset folder), in the property list form of the game's table.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "progress/StageData.h"

namespace testsupport {

inline std::string stageTablePlist(const std::vector<StageData>& rows) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<array>\n";
    for (const StageData& row : rows) {
        xml += "<dict><key>id</key><integer>" + std::to_string(row.id) + "</integer>";
        xml += "<key>stage</key><integer>" + std::to_string(row.stage) + "</integer>";
        xml += "<key>score</key><integer>" + std::to_string(row.score) + "</integer>";
        xml +=
            "<key>option_1</key><integer>" + std::to_string(row.option_1) + "</integer></dict>\n";
    }
    return xml + "</array>\n</plist>\n";
}

// Replaces the table of the asset folder `assetDir` with `rows`; false when it was not written.
// The old file goes first: in a copy of the assets it may be a hard link to the game's own.
inline bool writeStageTable(const std::string& assetDir, const std::vector<StageData>& rows) {
    const std::filesystem::path table = std::filesystem::path(assetDir) / "data" / "stages.plist";
    std::error_code ignored;
    std::filesystem::remove(table, ignored);
    std::ofstream out(table);
    out << stageTablePlist(rows);
    out.close();
    return static_cast<bool>(out);
}

}  // namespace testsupport
