// Looks at a settings database from outside the store: SQLite's own integrity check and plain
// queries, through a connection of its own.
#pragma once

#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/ScratchDir.h"

namespace testsupport {

// The rows of "PRAGMA integrity_check" joined by newlines: "ok" for a sound database. The
// connection is read-only, so it neither creates a missing file nor folds the write-ahead log
// into the database when it closes.
inline std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return "cannot open: " + why;
    }
    sqlite3_busy_timeout(db, 2000);
    std::string verdict;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        verdict = std::string("cannot check: ") + sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const unsigned char* line = sqlite3_column_text(statement, 0);
            if (!verdict.empty()) verdict += "\n";
            verdict += line ? reinterpret_cast<const char*>(line) : "(null)";
        }
        if (rc != SQLITE_DONE) verdict += std::string("\ncheck stopped: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return verdict;
}

// The first column of the first row of `query` as an integer; -1 when it cannot be run.
inline long long queryInteger(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    long long result = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The bytes of the closed store at `path` with the page of its index (the primary key's) turned to
// noise: every row is still in the table, but SQLite calls the file corrupt. "" when it has none.
inline std::string withPrimaryKeyIndexGarbled(const std::string& path) {
    const long long indexPage =
        queryInteger(path, "SELECT rootpage FROM sqlite_master WHERE type = 'index'");
    const long long pageSize = queryInteger(path, "PRAGMA page_size");
    std::string bytes = readWholeFile(path);
    if (indexPage <= 1 || pageSize <= 0 ||
        static_cast<long long>(bytes.size()) < indexPage * pageSize)
        return "";
    std::mt19937 noise(99);
    for (long long at = (indexPage - 1) * pageSize; at < indexPage * pageSize; ++at)
        bytes[static_cast<size_t>(at)] = static_cast<char>(noise());
    return bytes;
}

// Makes `folder` hold a settings store, written by the sqlite3 shell as another program would,
// in which the tutorial has been seen, so the title leads to the stage select.
inline bool makeStoreWithTheTutorialSeen(const std::string& folder) {
    const std::string make =
        "mkdir -p '" + folder + "' && sqlite3 '" + folder +
        "/settings.sqlite' \"CREATE TABLE settings(key TEXT PRIMARY KEY, "
        "value); INSERT INTO settings VALUES('Twinestep_IsTutorialDone', 1);\"";
    return std::system(make.c_str()) == 0;
}

}  // namespace testsupport
