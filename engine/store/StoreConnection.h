// One SQLite connection to a store file, opened with the store's pragmas (a write-ahead log, a
// full sync at every commit) and checked before its rows are read, and the write transaction that
// puts changed values into it. Failures of the file itself come back as a `corruption` text for
// the caller's rescue; any other failure is logged and leaves the connection closed.
#pragma once

#include <set>
#include <string>

#include "engine/store/StoreRows.h"

namespace engine {
namespace store {

class StoreConnection {
  public:
    StoreConnection() = default;
    ~StoreConnection() { close(); }
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    // Opens `path` (made when missing) through the store's VFS, sets the pragmas, checks the
    // file, makes the table and reads its rows. False and closed when the file cannot be used;
    // `corruption` says why when the file itself is at fault.
    bool open(const std::string& path, int busyTimeoutMs, StoredValues& rows,
              std::string& corruption);
    // The second half of opening, once the rows are taken: `dataVersion` gets the file's commit
    // count as this connection sees it, and writes are made ready. Same failures as open.
    bool prepareWrites(long long& dataVersion, std::string& corruption);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    void setBusyTimeout(int ms);

    // SQLite's count of the commits other connections made to the file ("PRAGMA data_version").
    bool readDataVersion(long long& version) const;
    bool readRows(StoredValues& rows, std::string& corruption) const;
    std::string lastError() const;

    // A write: begin (taking the file's write lock at once), put, commit. `why` gets SQLite's
    // message on failure; a failed put or commit rolls the transaction back.
    bool begin(std::string& why);
    bool put(const std::set<std::string>& keys, const StoredValues& values, std::string& why);
    bool commit(std::string& why);
    void rollback();

  private:
    // A failure of `step` before the rows are loaded: the file's fault (`corruption`) or the
    // disk's (logged); closes.
    bool failed(const char* step, std::string& corruption);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
};

}  // namespace store
}  // namespace engine
