// The durable key-value settings store. Values live in memory and in an SQLite database
// (table "settings", columns "key" primary key and "value"; write-ahead log, full sync), so a read
// never touches the disk and a set is durable when it answers true.
//
// One writer per file: the store takes an exclusive lock on "<file>.lock" (flock) before it
// writes. When that lock file cannot be made (a folder, FIFO or dangling link in its place), the
// store says so once and writes under SQLite's own locking alone, losing no durability. Another
// store on the same file (a second game on the desktop) reads the file, keeps its own changes in
// memory with one log line, and writes them once it gets the lock, or when it closes: then they are
// merged into the file in one transaction even without the lock, waiting up to 2 s for a commit of
// the other game that is under way (a longer stall leaves them unsaved, with a log line). Every
// write first takes in what another game committed since the store last read the file.
//
// Nothing is written into a file whose values have not been read since the lock was taken. A file
// that cannot be read at open (locked by another program, a full disk with a write-ahead log) is
// read from a private copy of it and its log when one can be made; otherwise the values start from
// the callers' defaults. Either way changes wait in memory, and once the file can be read again
// its values are taken first and the waiting changes merged into them by the key's merge rule
// (see setMergeRules): so a count made from a default never overwrites a stored count.
//
// A busy file never blocks a set for more than a few milliseconds: the value waits in memory and
// every later set (or flush) retries the values that have not reached the disk yet, as after a
// full disk or a missing folder. Each failed set is logged.
//
// Only regular files are opened (checked without blocking first): a FIFO, device or folder in
// place of the store or its log is refused with a log line and the store works in memory only.
// For a store that is a symbolic link, the log and its index are looked at beside the file the
// link leads to, where SQLite keeps them.
//
// A corrupt file (SQLite says corrupt or not a database) is moved aside (renamed with a
// ".corrupt-N" suffix, kept for inspection, its write-ahead log beside it) after every row that
// can still be read has been taken over into the fresh store; both are logged. The fresh store is
// built and synced under a temporary name ("<file>.rescue") before anything is renamed, so a crash
// at any point of the rescue loses no readable row: the next open finishes it. Busy, locked,
// read-only and I/O errors never move a file aside.
//
// Typed reads answer the default when the key is absent or its stored text is not of the asked
// kind ("1"/"0", "true"/"false" and numbers are bools; numbers truncate to ints).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/store/LockFile.h"
#include "engine/store/StoreConnection.h"
#include "engine/store/StoreValues.h"

namespace engine {

class SettingsStore {
  public:
    // How a change made while the file could not be read meets the file's value once it can.
    using MergeRule = store::MergeRule;
    using MergeRules = store::MergeRules;

    // The store of the running game. Opened on first use in the data folder (see setDataDir).
    static SettingsStore& getInstance();
    // Whether getInstance has opened (or tried to open) the running game's store, so a caller
    // can ask about it without opening one.
    static bool hasInstance();

    // Where the database lives. Default, from the app's identity: the folder its data-dir
    // variable names, else $XDG_DATA_HOME/NAME, else ~/.local/share/NAME; "" goes back to the
    // default. Changing it closes the open store; the next use reopens.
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

    // Opens (creating the folder and file when needed) and reads the file. False when it could
    // not be read from itself; the store then works in memory, from what could be read (see
    // above), and retries at every later set.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return connection_.isOpen(); }
    // Whether this store holds the file's write lock, or writes under SQLite's own lock alone
    // because the lock file cannot be made.
    bool isWriter() const { return lock_.mayWrite(); }
    const std::string& getPath() const { return path_; }

    // Every key not listed merges as Latest. Kept across open and close.
    void setMergeRules(MergeRules rules) { values_.setRules(std::move(rules)); }

    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;
    std::string getString(const std::string& key, const std::string& defaultValue) const;
    bool hasKey(const std::string& key) const;
    std::vector<std::string> getKeys() const;
    // Whether some value has not reached the disk yet.
    bool hasUnsavedChanges() const { return !values_.pending().empty(); }

    // Each answers whether the value reached the disk; the value is kept in memory either way.
    // A value the file already holds is not written again (no transaction, no sync).
    // Inside a batch each answers true: the value is taken into the batch.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    // Makes every earlier set durable (a no-op when each set already is, or inside a batch).
    bool flush();

    // Every set until the matching endBatch is written in one transaction with one sync, so the
    // values reach the disk all together or not at all. Batches nest; the outermost end writes and
    // answers whether the batch reached the disk (on failure it waits in memory, as a set would).
    void beginBatch() { ++batchDepth_; }
    bool endBatch();

  private:
    const std::string* find(const std::string& key) const;
    bool set(const std::string& key, store::ValueKind kind, std::string text);
    // Whether the file already holds this value for the key, so a set has nothing to write.
    bool holdsOnDisk(const std::string& key, store::ValueKind kind, const std::string& text) const;
    // Writes every pending value in one transaction, after taking in what another game wrote;
    // `what` names the change in the log line of a failure ("" for none). Without the write lock
    // it writes only when `evenWithoutTheLock` (a game that closes while another holds it).
    bool writePending(const std::string& what, bool evenWithoutTheLock = false);
    bool connect(int busyTimeoutMs);
    bool connectOnce(int busyTimeoutMs, std::string& corruption);
    // Moves a damaged file aside after taking over its readable rows (see above).
    bool rescue(int busyTimeoutMs, std::string& corruption);
    void disconnect();

    store::StoreConnection connection_;
    store::LockFile lock_;
    std::string path_;
    store::StoreValues values_;
    int batchDepth_ = 0;
    long long dataVersion_ = -1;  // "PRAGMA data_version" when the file was last read
    bool toldNotRegular_ = false;
};

}  // namespace engine
