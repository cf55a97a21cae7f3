// Reading and writing a settings store's file directly, beside the store: to lay down saved
// progress before the game opens it, and to see what the game wrote.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

namespace benchsupport {

using Rows = std::map<std::string, std::string>;

// The store's rows as they are on disk, read through a connection of its own.
inline Rows readDatabase(const std::string& path) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const unsigned char* k = sqlite3_column_text(statement, 0);
                const unsigned char* v = sqlite3_column_text(statement, 1);
                if (k)
                    rows[reinterpret_cast<const char*>(k)] =
                        v ? reinterpret_cast<const char*>(v) : "";
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return rows;
}

// Writes the rows straight into a store file, in one transaction.
inline bool writeDatabase(const std::string& path, const Rows& rows) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS settings(key TEXT "
                           "PRIMARY KEY, value); BEGIN",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, ?2)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    for (const auto& [k, v] : rows) {
        if (!ok) break;
        sqlite3_bind_text(insert, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, std::stoll(v));
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace benchsupport
