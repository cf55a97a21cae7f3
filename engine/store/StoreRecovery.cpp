#include "engine/store/StoreRecovery.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/store/ShmAllocatingVfs.h"
#include "engine/store/StoreFiles.h"

namespace engine {
namespace store {
namespace {

constexpr char kRescueSuffix[] = ".rescue";

}  // namespace

bool quickCheck(sqlite3* db, std::string& verdict) {
    verdict.clear();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* line = sqlite3_column_text(statement, 0);
        if (verdict.empty() && line) verdict = reinterpret_cast<const char*>(line);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

// A damaged table often still gives most of its rows: read from the front until the damage stops
// the scan, and from the back up to it.
StoredValues salvageRows(const std::string& path, int busyTimeoutMs) {
    StoredValues rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, shmAllocatingVfs()) == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeoutMs);
        for (const char* query : {"SELECT key, value FROM settings ORDER BY rowid",
                                  "SELECT key, value FROM settings ORDER BY rowid DESC"}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string key;
                StoredValue value;
                if (readRow(statement, key, value)) rows.emplace(std::move(key), std::move(value));
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return rows;
}

bool hasInterruptedRescue(const std::string& target) {
    return storefiles::pathExists(target + kRescueSuffix);
}

// The rescued rows are written to "<target>.rescue-partial" and synced; only then does the file
// take the name "<target>.rescue", so a file of that name is always a whole rescue.
bool writeRescue(const std::string& target, const StoredValues& rows, std::string& why) {
    const std::string partial = target + kRescueSuffix + "-partial";
    for (const char* suffix : {"", "-journal"}) std::remove((partial + suffix).c_str());
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // A rollback journal, so that the finished file stands alone, without a log beside it.
    bool written =
        sqlite3_open_v2(partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        shmAllocatingVfs()) == SQLITE_OK &&
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN; "
                     "CREATE TABLE settings(key TEXT PRIMARY KEY, value)",
                     nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                           &insert, nullptr) == SQLITE_OK;
    for (auto row = rows.begin(); written && row != rows.end(); ++row) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, row->first.data(), static_cast<int>(row->first.size()),
                          SQLITE_TRANSIENT);
        bindValue(insert, 2, row->second);
        written = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    written = written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written) why = db ? sqlite3_errmsg(db) : "out of memory";
    if (sqlite3_close(db) != SQLITE_OK) written = false;
    if (!written) {
        for (const char* suffix : {"", "-journal"}) std::remove((partial + suffix).c_str());
        if (why.empty()) why = "the rescued store could not be closed";
        return false;
    }
    if (std::rename(partial.c_str(), (target + kRescueSuffix).c_str()) != 0 ||
        !storefiles::syncFolder(FileUtils::directoryOf(target))) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// The damaged file's log goes aside first (it must never be replayed into the rescued file), then
// the damaged file, and last the rescue takes the store's name.
bool finishRescue(const std::string& target, std::string& aside, std::string& why) {
    const std::string folder = FileUtils::directoryOf(target);
    auto failed = [&](const std::string& step) {
        why = step + ": " + std::strerror(errno);
        return false;
    };
    const bool withLog =
        storefiles::pathExists(target + "-wal") || storefiles::pathExists(target + "-journal");
    const std::string name = storefiles::asideName(target, withLog);
    if (name.empty()) {
        why = "no free name";
        return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string log = target + suffix;
        if (storefiles::pathExists(log) && std::rename(log.c_str(), (name + suffix).c_str()) != 0)
            return failed("moving its log aside");
    }
    if (withLog && !storefiles::syncFolder(folder)) return failed("syncing its folder");
    aside.clear();
    if (storefiles::pathExists(target)) {
        if (std::rename(target.c_str(), name.c_str()) != 0) return failed("moving it aside");
        aside = name;
    }
    std::remove((target + "-shm").c_str());
    if (!storefiles::syncFolder(folder)) return failed("syncing its folder");
    if (std::rename((target + kRescueSuffix).c_str(), target.c_str()) != 0)
        return failed("putting the rescued store in its place");
    if (!storefiles::syncFolder(folder)) return failed("syncing its folder");
    return true;
}

}  // namespace store
}  // namespace engine
