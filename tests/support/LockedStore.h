// Another program holding the game's settings store: it opens the file in SQLite's exclusive
// locking mode and leaves its last change in the write-ahead log only, so the game can neither
// read the store nor fold that change in until the lock goes.
#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "support/StoreInspection.h"

namespace testsupport {

using StoredInts = std::vector<std::pair<std::string, int>>;

class LockedStore {
  public:
    LockedStore() = default;
    ~LockedStore() { release(); }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;

    // Writes each key one below its value through a store of its own, then, as the other
    // program, sets every value in one transaction and keeps the file locked; false when a step
    // failed.
    bool hold(const std::string& path, const StoredInts& values) {
        {
            engine::SettingsStore seasoned;
            if (!seasoned.open(path)) return false;
            for (const auto& [key, value] : values)
                if (!seasoned.setInt(key, value - 1)) return false;
        }
        if (sqlite3_open(path.c_str(), &other_) != SQLITE_OK) return false;
        if (sqlite3_exec(other_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return false;
        std::string update = "BEGIN;";
        for (const auto& [key, value] : values)
            update += "UPDATE settings SET value = " + std::to_string(value) + " WHERE key = '" +
                      key + "';";
        return sqlite3_exec(other_, (update + "COMMIT").c_str(), nullptr, nullptr, nullptr) ==
               SQLITE_OK;
    }
    // The other program ends; the lock goes.
    void release() {
        if (other_) sqlite3_close(other_);
        other_ = nullptr;
    }

  private:
    sqlite3* other_ = nullptr;
};

// The integer stored under `key` in the settings file at `path`, read from outside the store;
// -1 when it cannot be read.
inline long long storedInt(const std::string& path, const std::string& key) {
    return queryInteger(path, "SELECT value FROM settings WHERE key = '" + key + "'");
}

}  // namespace testsupport
