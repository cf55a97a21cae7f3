// The durable key-value settings store. Values live in memory and in an SQLite database
// (table "settings", columns "key" primary key and "value"; write-ahead log, full sync), so a read
// never touches the disk and a set is durable when it answers true.
//
// A file that is not a database, or a corrupt one, is moved aside (renamed with a ".corrupt-N"
// suffix, kept for inspection, its write-ahead log beside it) with a log line and a fresh store is
// started. A store that cannot be opened or written (no folder, full disk) logs each failed set and
// keeps serving the values in memory; every set retries the values that have not reached the disk
// yet, so they are saved once the disk takes writes again. When the file is there but cannot be
// opened for writing (a full disk has no room for the write-ahead log's index), its values are
// read without writing, so the game goes on from them; a later reopen takes the file's values
// except for those still waiting for the disk.
//
// Typed reads answer the default when the key is absent or its stored text is not of the asked
// kind ("1"/"0", "true"/"false" and numbers are bools; numbers truncate to ints).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
  public:
    // The store of the running game. Opened on first use in the data folder (see setDataDir).
    static SettingsStore& getInstance();

    // Where the database lives. Default: $TWINESTEP_DATA_DIR, else $XDG_DATA_HOME/twinestep,
    // else ~/.local/share/twinestep; "" goes back to the default. Changing it closes the open
    // store; the next use reopens.
    static void setDataDir(const std::string& dir);
    static std::string getDataDir();
    static constexpr const char* kFileName = "settings.sqlite";
    // Called after every write that reached the database file, by any store, so a platform whose
    // files live in memory (the browser's) can copy them to lasting storage. Empty: nobody.
    static void setDurableWriteListener(std::function<void()> listener);

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (creating the folder and file when needed). False when even a fresh store could not
    // be made; the store then works in memory only.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }

    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    bool hasKey(const std::string& key) const;

    // Each answers whether the value reached the disk; the value is kept in memory either way.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    // Makes every earlier set durable (a no-op when each set already is).
    bool flush();

  private:
    enum class Kind { Bool, Int, Float, Text };
    struct StoredValue {
        Kind kind = Kind::Text;
        std::string text;  // text form, as the typed getters parse it
    };

    const std::string* find(const std::string& key) const;
    bool set(const std::string& key, Kind kind, std::string text);
    // Writes every pending value in one transaction; `failedKey` names the set in the log line.
    bool writePending(const std::string* failedKey);
    bool connect();
    bool connectOnce(std::string& corruption);
    bool loadValues(sqlite3* db, std::string& corruption);
    void readWithoutWriting();
    void disconnect();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    std::map<std::string, StoredValue> values_;  // every stored value
    std::set<std::string> pending_;              // keys whose value has not reached the disk
};

}  // namespace engine
