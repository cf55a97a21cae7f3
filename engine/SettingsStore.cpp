#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NumberText.h"

namespace engine {
namespace {

std::function<void()>& durableWriteListener() {
    static std::function<void()> listener;
    return listener;
}

constexpr int kBusyTimeoutMs = 2000;
constexpr int kMaxCorruptNames = 1000;
constexpr char kFolderName[] = "twinestep";

std::string dataDirOverride;
bool instanceOpenAttempted = false;

SettingsStore& instanceStorage() {
    static SettingsStore store;
    return store;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// mkdir -p; false (errno set) when some part cannot be made.
bool makeDirectories(const std::string& path) {
    if (path.empty() || isDirectory(path)) return true;
    size_t slash = path.find('/', 1);
    while (true) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (!isDirectory(part)) {
            errno = ENOTDIR;
            return false;
        }
        if (slash == std::string::npos) return true;
        slash = path.find('/', slash + 1);
    }
}

// So that a newly made database file survives a power cut, not only its content.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A non-empty file that does not start as every SQLite database does. Told before SQLite opens
// it, so that SQLite does not touch a write-ahead log lying beside it.
bool lacksDatabaseHeader(const std::string& path) {
    static const char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char start[sizeof kHeader] = {};
    size_t n = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    return n > 0 && (n < sizeof start || std::memcmp(start, kHeader, sizeof kHeader) != 0);
}

// SQLite's URI form of a file path: every byte outside the unreserved set is percent-encoded, so
// that '?', '#' and '%' in a folder name stay part of the path.
std::string fileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

long long fileSize(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Runs "PRAGMA quick_check"; `verdict` gets its first line ("ok" for a sound file). False when the
// check could not run.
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

bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string formatInt(int64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%" PRId64, v);
    return buffer;
}

// Nine significant digits read back as the same float.
std::string formatFloat(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// Same for a double read from the file.
std::string formatDouble(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    SettingsStore& store = instanceStorage();
    if (!instanceOpenAttempted) {
        instanceOpenAttempted = true;
        std::string dir = getDataDir();
        if (dir.empty()) {
            log("SettingsStore: no data folder (no $TWINESTEP_DATA_DIR, $XDG_DATA_HOME or home); "
                "settings are kept in memory only");
        } else {
            store.open(dir + "/" + kFileName);
        }
    }
    return store;
}

void SettingsStore::setDataDir(const std::string& dir) {
    dataDirOverride = dir;
    if (instanceOpenAttempted) {
        instanceStorage().close();
        instanceOpenAttempted = false;
    }
}

std::string SettingsStore::getDataDir() {
    if (!dataDirOverride.empty()) return dataDirOverride;
    std::string fromEnvironment = environment("TWINESTEP_DATA_DIR");
    if (!fromEnvironment.empty()) return fromEnvironment;
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/" + kFolderName;
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            if (entry->pw_dir) home = entry->pw_dir;
    }
    if (home.empty()) return "";
    return home + "/.local/share/" + kFolderName;
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    path_ = path;
    if (connect()) return true;
    readWithoutWriting();
    return false;
}

void SettingsStore::close() {
    if (!pending_.empty())
        log("SettingsStore: closing %s with %zu values that never reached the disk", path_.c_str(),
            pending_.size());
    disconnect();
    values_.clear();
    pending_.clear();
    path_.clear();
}

void SettingsStore::disconnect() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SettingsStore::connect() {
    std::string corruption;
    if (connectOnce(corruption)) return true;
    if (corruption.empty()) return false;

    std::string aside;
    for (int n = 1; n <= kMaxCorruptNames && aside.empty(); ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        if (!pathExists(candidate) && !pathExists(candidate + "-wal")) aside = candidate;
    }
    if (aside.empty() || std::rename(path_.c_str(), aside.c_str()) != 0) {
        log("SettingsStore: %s is corrupt (%s) and could not be moved aside: %s; settings are "
            "kept in memory only",
            path_.c_str(), corruption.c_str(),
            aside.empty() ? "no free name" : std::strerror(errno));
        return false;
    }
    // The old log must not be replayed into the fresh database.
    std::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((path_ + "-shm").c_str());
    log("SettingsStore: %s is corrupt (%s); moved aside to %s, starting a fresh store",
        path_.c_str(), corruption.c_str(), aside.c_str());
    corruption.clear();
    if (connectOnce(corruption)) return true;
    log("SettingsStore: a fresh store at %s could not be made either", path_.c_str());
    return false;
}

// Opens path_ and loads it. On failure `corruption` says why when the file itself is at fault.
bool SettingsStore::connectOnce(std::string& corruption) {
    const std::string directory = FileUtils::directoryOf(path_);
    if (!makeDirectories(directory)) {
        log("SettingsStore: cannot make the folder %s: %s; settings are kept in memory only",
            directory.c_str(), std::strerror(errno));
        return false;
    }
    const bool existed = pathExists(path_);
    if (existed && lacksDatabaseHeader(path_)) {
        corruption = "not an SQLite database";
        return false;
    }
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log("SettingsStore: cannot open %s: %s; settings are kept in memory only", path_.c_str(),
            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        disconnect();
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Any failure before the values are loaded is either the file's fault or the disk's.
    auto failed = [&](const char* step) {
        int code = sqlite3_extended_errcode(db_);
        std::string message = std::string(step) + ": " + sqlite3_errmsg(db_);
        if (isCorruption(code)) {
            corruption = message;
        } else {
            log("SettingsStore: cannot use %s (%s); settings are kept in memory only",
                path_.c_str(), message.c_str());
        }
        disconnect();
        return false;
    };

    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &statement, nullptr) != SQLITE_OK)
        return failed("journal mode");
    rc = sqlite3_step(statement);
    const unsigned char* modeText = rc == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
    const std::string mode = modeText ? reinterpret_cast<const char*>(modeText) : "";
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return failed("journal mode");
    if (mode != "wal")
        log("SettingsStore: %s runs in journal mode %s, not wal", path_.c_str(), mode.c_str());

    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("synchronous");

    std::string verdict;
    if (!quickCheck(db_, verdict)) return failed("check");
    if (verdict != "ok") {
        corruption = "check: " + verdict;
        disconnect();
        return false;
    }

    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("create table");
    if (!loadValues(db_, corruption)) {
        if (corruption.empty()) return failed("read");
        disconnect();
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                           &upsert_, nullptr) != SQLITE_OK)
        return failed("prepare");
    if (!existed) syncDirectory(directory);
    return true;
}

// Brings the rows of the file into memory. The file is the truth for every key but those whose
// newer value waits in memory for the disk.
bool SettingsStore::loadValues(sqlite3* db, std::string& corruption) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) !=
        SQLITE_OK) {
        // A "settings" table of another shape: not one of our stores.
        corruption = std::string("read: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(statement, 0);
        if (!keyText) continue;
        std::string key(reinterpret_cast<const char*>(keyText),
                        static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
        StoredValue value;
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_NULL:
                continue;
            case SQLITE_INTEGER:
                value.kind = Kind::Int;
                value.text = formatInt(sqlite3_column_int64(statement, 1));
                break;
            case SQLITE_FLOAT:
                value.kind = Kind::Float;
                value.text = formatDouble(sqlite3_column_double(statement, 1));
                break;
            default: {
                const unsigned char* text = sqlite3_column_text(statement, 1);
                value.kind = Kind::Text;
                value.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                                  static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
                break;
            }
        }
        if (pending_.count(key) == 0) values_[key] = std::move(value);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && isCorruption(sqlite3_extended_errcode(db)))
        corruption = std::string("read: ") + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return ok;
}

// Opening for writing needs room on the disk (the write-ahead log and its index are made anew
// after a clean close), so a full disk refuses it although the saved values are intact. Read them
// without touching anything, so that the game goes on from them instead of from the defaults
// (and does not later save counts restarted from zero over them). Only a file whose log holds
// nothing is read this way: without the log's frames the file alone would be out of date.
void SettingsStore::readWithoutWriting() {
    if (fileSize(path_) <= 0) return;
    if (fileSize(path_ + "-wal") > 0) {
        log("SettingsStore: %s cannot be read either: its write-ahead log is not empty and cannot "
            "be opened",
            path_.c_str());
        return;
    }
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path_) + "?immutable=1";
    std::string verdict, corruption;
    bool read = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                nullptr) == SQLITE_OK &&
                quickCheck(db, verdict) && verdict == "ok";
    if (read) read = loadValues(db, corruption);
    sqlite3_close(db);
    if (read) {
        log("SettingsStore: read %s without writing; changes wait in memory until it can be "
            "written",
            path_.c_str());
    } else {
        log("SettingsStore: %s cannot be read either; settings start from their defaults",
            path_.c_str());
    }
}

const std::string* SettingsStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second.text;
}

bool SettingsStore::hasKey(const std::string& key) const {
    return find(key) != nullptr;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const {
    const std::string* text = find(key);
    if (!text) return defaultValue;
    if (*text == "true") return true;
    if (*text == "false") return false;
    double d = 0.0;
    return parseRealNumber(*text, d) ? d != 0.0 : defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    const std::string* text = find(key);
    if (!text) return defaultValue;
    int64_t n = 0;
    double d = 0.0;
    if (!parseWholeNumber(*text, n)) {
        if (!parseRealNumber(*text, d) || std::isnan(d)) return defaultValue;
        d = std::trunc(d);
        if (d >= static_cast<double>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= static_cast<double>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(d);
    }
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(n);
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) const {
    const std::string* text = find(key);
    double d = 0.0;
    if (!text || !parseRealNumber(*text, d)) return defaultValue;
    return narrowToFloat(d);
}

std::string SettingsStore::getString(const std::string& key,
                                     const std::string& defaultValue) const {
    const std::string* text = find(key);
    return text ? *text : defaultValue;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, Kind::Bool, value ? "1" : "0");
}

bool SettingsStore::setInt(const std::string& key, int value) {
    return set(key, Kind::Int, formatInt(value));
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, Kind::Float, formatFloat(value));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, Kind::Text, value);
}

bool SettingsStore::flush() {
    return pending_.empty() || writePending(nullptr);
}

bool SettingsStore::set(const std::string& key, Kind kind, std::string text) {
    StoredValue& stored = values_[key];
    stored.kind = kind;
    stored.text = std::move(text);
    pending_.insert(key);
    return writePending(&key);
}

bool SettingsStore::writePending(const std::string* failedKey) {
    auto report = [&](const std::string& why) {
        if (failedKey)
            log("SettingsStore: could not save \"%s\" to %s: %s (kept in memory)",
                failedKey->c_str(), path_.empty() ? "the store" : path_.c_str(), why.c_str());
        return false;
    };
    if (!db_) {
        if (path_.empty()) return report("no store is open");
        // The folder or the disk may have come back since the last try.
        if (!connect()) return report("the store cannot be opened");
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return report(sqlite3_errmsg(db_));
    for (const std::string& key : pending_) {
        const StoredValue& value = values_[key];
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (value.kind) {
            case Kind::Bool:
                sqlite3_bind_int(upsert_, 2, value.text == "1" ? 1 : 0);
                break;
            case Kind::Int: {
                int64_t n = 0;
                parseWholeNumber(value.text, n);
                sqlite3_bind_int64(upsert_, 2, n);
                break;
            }
            case Kind::Float: {
                double d = 0.0;
                parseRealNumber(value.text, d);
                sqlite3_bind_double(upsert_, 2, d);
                break;
            }
            case Kind::Text:
                sqlite3_bind_text(upsert_, 2, value.text.data(),
                                  static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
                break;
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            std::string why = sqlite3_errmsg(db_);
            sqlite3_reset(upsert_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return report(why);
        }
    }
    sqlite3_reset(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return report(why);
    }
    pending_.clear();
    if (durableWriteListener()) durableWriteListener()();
    return true;
}

void SettingsStore::setDurableWriteListener(std::function<void()> listener) {
    durableWriteListener() = std::move(listener);
}

}  // namespace engine
