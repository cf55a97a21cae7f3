/*
 * Opens a settings database, proves it readable and then writes changed values into it in
 * transactions. The order is open, prepareWrites, then rounds of begin, put and commit; put steps
 * the one upsert statement that prepareWrites left ready. A failure in either opening step closes
 * the connection, while a failed write only hands back SQLite's message and keeps the connection
 * open for another try.
 */
#include "engine/store/StoreConnection.h"

#include <sqlite3.h>

#include "engine/Log.h"
#include "engine/store/ShmAllocatingVfs.h"
#include "engine/store/StoreRecovery.h"

namespace engine {
namespace store {

bool StoreConnection::open(const std::string& path, int busyTimeoutMs, StoredValues& rows,
                           std::string& corruption) {
    close();
    path_ = path;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             shmAllocatingVfs());
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    // The handle is null when SQLite could not allocate it, and then the code alone gives the
    // text.
    if (rc != SQLITE_OK) {
        log("SettingsStore: cannot open %s: %s; settings are kept in memory only", path_.c_str(),
            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &statement, nullptr) != SQLITE_OK)
        return failed("journal mode", corruption);
    rc = sqlite3_step(statement);
    const unsigned char* modeText = rc == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
    // The text belongs to the statement, so it is copied before finalize frees it.
    const std::string mode = modeText ? reinterpret_cast<const char*>(modeText) : "";
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failed("journal mode", corruption);
    // When SQLite cannot switch to a log it answers with the mode still in force, such as
    // "delete", and no error; the store goes on in that mode.
    if (mode != "wal")
        log("SettingsStore: %s runs in journal mode %s, not wal", path_.c_str(), mode.c_str());

    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("synchronous", corruption);

    std::string verdict;
    if (!quickCheck(db_, verdict)) return failed("check", corruption);
    // The check ran but found damage. SQLite holds no error for that, so the verdict itself
    // becomes the corruption text.
    if (verdict != "ok") {
        corruption = "check: " + verdict;
        close();
        return false;
    }

    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("create table", corruption);
    if (!readRows(rows, corruption)) {
        // An empty text means neither damage nor a table of another shape, so failed logs the
        // error and closes.
        if (corruption.empty()) return failed("read", corruption);
        close();
        return false;
    }
    return true;
}

bool StoreConnection::prepareWrites(long long& dataVersion, std::string& corruption) {
    if (!readDataVersion(dataVersion)) return failed("data version", corruption);
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                           &upsert_, nullptr) != SQLITE_OK)
        return failed("prepare", corruption);
    return true;
}

bool StoreConnection::failed(const char* step, std::string& corruption) {
    // Code and message are taken before close, which frees the handle they are read from.
    int code = sqlite3_extended_errcode(db_);
    std::string message = std::string(step) + ": " + sqlite3_errmsg(db_);
    if (isCorruption(code)) {
        corruption = message;
    } else {
        log("SettingsStore: cannot use %s (%s); settings are kept in memory only", path_.c_str(),
            message.c_str());
    }
    close();
    return false;
}

void StoreConnection::close() {
    // The statement goes first: sqlite3_close refuses a connection that still has one. Nulling
    // both pointers lets close run again, as open and the destructor do.
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void StoreConnection::setBusyTimeout(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

bool StoreConnection::readDataVersion(long long& version) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    // The number means something only against an earlier one from this same connection, and its
    // own commits leave it unchanged.
    if (read) version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return read;
}

bool StoreConnection::readRows(StoredValues& rows, std::string& corruption) const {
    return store::readRows(db_, rows, corruption);
}

std::string StoreConnection::lastError() const {
    return sqlite3_errmsg(db_);
}

bool StoreConnection::begin(std::string& why) {
    // IMMEDIATE makes a rival writer show up here, after the busy timeout, and not halfway through
    // put.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = lastError();
    return false;
}

bool StoreConnection::put(const std::set<std::string>& keys, const StoredValues& values,
                          std::string& why) {
    for (const std::string& key : keys) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        auto value = values.find(key);
        // A key missing from `values` is written as an empty text; its row is not deleted.
        bindValue(upsert_, 2, value == values.end() ? StoredValue() : value->second);
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            // Copied before the rollback, which replaces the connection's message.
            why = lastError();
            sqlite3_reset(upsert_);
            rollback();
            return false;
        }
    }
    sqlite3_reset(upsert_);
    return true;
}

bool StoreConnection::commit(std::string& why) {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = lastError();
    // A COMMIT that fails as busy leaves the transaction open, and the next BEGIN would then fail.
    rollback();
    return false;
}

void StoreConnection::rollback() {
    // The result is ignored because SQLite may have rolled back by itself after the error, and
    // ROLLBACK then finds no transaction.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace store
}  // namespace engine
