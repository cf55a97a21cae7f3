#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/store/ShmAllocatingVfs.h"
#include "engine/store/StoreFiles.h"

namespace engine {
namespace {

std::function<void()>& durableWriteListener() {
    static std::function<void()> listener;
    return listener;
}

// A set waits no longer than this for a busy file; the first open at launch waits a little longer
// for a lock that is about to go.
constexpr int kBusyTimeoutMs = 4;
constexpr int kOpenBusyTimeoutMs = 150;
// A game that closes with changes waiting waits this long for a commit of the other game that is
// under way: closing is the last chance to save them, and a player closing a game expects a
// moment's wait rather than a lost session.
constexpr int kCloseBusyTimeoutMs = 2000;
constexpr char kRescueSuffix[] = ".rescue";
constexpr size_t kHeaderSize = 16;
constexpr char kNotADatabase[] = "not an SQLite database";
// Digits that read a saved float, and a double read from the file, back as the same number.
constexpr int kFloatDigits = 9;
constexpr int kDoubleDigits = 17;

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

enum class FileKind { Missing, Regular, Other, Unknown };

struct FileLook {
    FileKind kind = FileKind::Unknown;
    long long size = 0;
    bool databaseHeader = false;  // starts as every SQLite database does
    int error = 0;
};

// Opens without blocking (a FIFO would block a plain open for ever) and looks at what is there.
FileLook lookAt(const std::string& path) {
    FileLook look;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        look.error = errno;
        look.kind = errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
        return look;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        look.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        look.kind = FileKind::Other;
    } else {
        look.kind = FileKind::Regular;
        look.size = static_cast<long long>(info.st_size);
        static const char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
        char start[kHeaderSize] = {};
        const ssize_t n = ::pread(fd, start, sizeof start, 0);
        look.databaseHeader =
            n == static_cast<ssize_t>(kHeaderSize) && std::memcmp(start, kHeader, kHeaderSize) == 0;
    }
    ::close(fd);
    return look;
}

const char* describeKind(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return "not a regular file";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "not a regular file";
}

// Copies a regular file; false when it is not one or the copy could not be made whole.
bool copyRegularFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info;
    bool ok = ::fstat(in, &info) == 0 && S_ISREG(info.st_mode);
    const int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
    ok = ok && out >= 0;
    char buffer[1 << 15];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            if (ok) done += w;
        }
    }
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ::close(in);
    return ok;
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

// SQLite's count of the commits other connections made to the file, as this connection saw it.
bool readDataVersion(sqlite3* db, long long& version) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    const bool read = sqlite3_step(statement) == SQLITE_ROW;
    if (read) version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return read;
}

bool isCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLITE_ERROR on reading the table: a "settings" table of another shape, not one of our stores.
bool isForeignShape(int code) {
    return (code & 0xff) == SQLITE_ERROR;
}

bool asWholeNumber(const std::string& text, int64_t& out) {
    out = 0;
    return parseWholeNumber(text, out);
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    SettingsStore& store = instanceStorage();
    if (!instanceOpenAttempted) {
        instanceOpenAttempted = true;
        std::string dir = getDataDir();
        if (dir.empty()) {
            const std::string& variable = AppIdentity::current().dataDirVariable;
            const std::string named = variable.empty() ? "" : "$" + variable + ", ";
            log("SettingsStore: no data folder (no %s$XDG_DATA_HOME or home); "
                "settings are kept in memory only",
                named.c_str());
        } else {
            store.open(dir + "/" + kFileName);
        }
    }
    return store;
}

bool SettingsStore::hasInstance() {
    return instanceOpenAttempted;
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
    const AppIdentity& app = AppIdentity::current();
    if (!app.dataDirVariable.empty()) {
        std::string fromEnvironment = environment(app.dataDirVariable.c_str());
        if (!fromEnvironment.empty()) return fromEnvironment;
    }
    // Without the app's name there is no folder of its own to take.
    if (app.name.empty()) return "";
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg + "/" + app.name;
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            if (entry->pw_dir) home = entry->pw_dir;
    }
    if (home.empty()) return "";
    return home + "/.local/share/" + app.name;
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    path_ = path;
    if (connect(kOpenBusyTimeoutMs)) return true;
    if (toldNotRegular_) return false;
    if (!readSnapshot())
        log("SettingsStore: %s cannot be read; settings start from their defaults and changes "
            "wait in memory until it can be read",
            path_.c_str());
    return false;
}

void SettingsStore::close() {
    // The last chance for changes that waited: the other game may have ended, or else they are
    // merged into the file under SQLite's own lock, which the other game reads before it writes.
    if (!pending_.empty() && !path_.empty()) {
        batchDepth_ = 0;
        if (!db_) connect(kCloseBusyTimeoutMs);
        if (db_) sqlite3_busy_timeout(db_, kCloseBusyTimeoutMs);
        if (writePending("", true) && !isWriter())
            log("SettingsStore: merged this game's changes into %s on closing, while another game "
                "holds it",
                path_.c_str());
    }
    if (!pending_.empty())
        log("SettingsStore: closing %s with %zu values that never reached the disk", path_.c_str(),
            pending_.size());
    disconnect();
    values_.clear();
    pending_.clear();
    lastRead_.clear();
    path_.clear();
    batchDepth_ = 0;
    dataVersion_ = -1;
    toldNotRegular_ = false;
    toldOtherWriter_ = false;
    toldNoLockFile_ = false;
}

void SettingsStore::closeDatabase() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SettingsStore::disconnect() {
    closeDatabase();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    withoutLockFile_ = false;
}

// A lock that dies with the process, so a killed game never leaves its store locked.
bool SettingsStore::takeWriteLock() {
    if (isWriter()) return true;
    const std::string lockPath = path_ + ".lock";
    const int fd = ::open(lockPath.c_str(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
        if (fd >= 0) ::close(fd);
        // No other game can hold a lock that cannot be made either: writing on under SQLite's own
        // lock keeps every change durable, and each write still takes in what another game
        // committed first.
        if (!toldNoLockFile_) {
            toldNoLockFile_ = true;
            log("SettingsStore: its lock file %s cannot be made: %s; writing through SQLite's own "
                "locking",
                lockPath.c_str(), why.c_str());
        }
        withoutLockFile_ = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lockProblem_ = "another game is using it";
        ::close(fd);
        if (!toldOtherWriter_) {
            toldOtherWriter_ = true;
            log("SettingsStore: another game is using %s; this one's changes are kept in memory "
                "and saved once that game ends",
                path_.c_str());
        }
        return false;
    }
    lockFd_ = fd;
    return true;
}

// The write lock is held only while connected: a store that cannot use its file lets another
// game write it.
bool SettingsStore::connect(int busyTimeoutMs) {
    auto fail = [this] {
        disconnect();
        return false;
    };
    std::string corruption;
    if (connectOnce(busyTimeoutMs, corruption)) return true;
    if (corruption.empty()) return fail();

    // Every row that can still be read goes over into the fresh store. A file that is no database
    // at all is not opened: SQLite would take a write-ahead log beside it for its own.
    Values salvaged = corruption == kNotADatabase ? Values() : salvageRows();
    if (!isWriter()) {
        log("SettingsStore: %s is corrupt (%s), but another game is using it; left as it is",
            path_.c_str(), corruption.c_str());
        takeFileValues(std::move(salvaged));
        return fail();
    }
    const std::string target = storefiles::resolveLinks(path_);
    std::string aside, why;
    if (!writeRescue(target, salvaged, why) || !finishRescue(target, aside, why)) {
        log("SettingsStore: %s is corrupt (%s) and could not be moved aside: %s; settings are "
            "kept in memory only",
            path_.c_str(), corruption.c_str(), why.c_str());
        takeFileValues(std::move(salvaged));
        return fail();
    }
    log("SettingsStore: %s is corrupt (%s); moved aside to %s, starting a fresh store",
        path_.c_str(), corruption.c_str(), aside.c_str());
    if (!salvaged.empty())
        log("SettingsStore: took %zu readable values over from the damaged store", salvaged.size());
    corruption.clear();
    if (!connectOnce(busyTimeoutMs, corruption)) {
        log("SettingsStore: a fresh store at %s could not be made either", path_.c_str());
        return fail();
    }
    if (!pending_.empty()) writePending("the values taken over");
    return true;
}

// The rescued rows are written to "<target>.rescue-partial" and synced; only then does the file
// take the name "<target>.rescue", so a file of that name is always a whole rescue.
bool SettingsStore::writeRescue(const std::string& target, const Values& rows, std::string& why) {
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

// Puts a whole rescue in the damaged file's place, each step synced before the next, so a crash
// between two steps leaves a state the next launch finishes from: the damaged file's log goes
// aside first (it must never be replayed into the rescued file), then the damaged file, and last
// the rescue takes the store's name. `aside` gets the damaged file's new name ("" when it was
// already gone).
bool SettingsStore::finishRescue(const std::string& target, std::string& aside, std::string& why) {
    const std::string folder = FileUtils::directoryOf(target);
    auto failed = [&](const std::string& step) {
        why = step + ": " + std::strerror(errno);
        return false;
    };
    const bool withLog = pathExists(target + "-wal") || pathExists(target + "-journal");
    const std::string name = storefiles::asideName(target, withLog);
    if (name.empty()) {
        why = "no free name";
        return false;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string log = target + suffix;
        if (pathExists(log) && std::rename(log.c_str(), (name + suffix).c_str()) != 0)
            return failed("moving its log aside");
    }
    if (withLog && !storefiles::syncFolder(folder)) return failed("syncing its folder");
    aside.clear();
    if (pathExists(target)) {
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

// Opens path_ and loads it. On failure `corruption` says why when the file itself is at fault.
bool SettingsStore::connectOnce(int busyTimeoutMs, std::string& corruption) {
    const std::string directory = FileUtils::directoryOf(path_);
    if (!makeDirectories(directory)) {
        log("SettingsStore: cannot make the folder %s: %s; settings are kept in memory only",
            directory.c_str(), std::strerror(errno));
        return false;
    }
    // SQLite keeps the log and its index beside the file a link leads to.
    const std::string target = storefiles::resolveLinks(path_);
    FileLook file = lookAt(path_);
    for (const std::string& part : {path_, target + "-wal", target + "-shm"}) {
        const FileLook look = part == path_ ? file : lookAt(part);
        if (look.kind != FileKind::Other) continue;
        if (!toldNotRegular_) {
            toldNotRegular_ = true;
            log("SettingsStore: %s is %s, not a regular file; refused, settings are kept in "
                "memory only",
                part.c_str(), describeKind(part));
        }
        return false;
    }
    // Taken before the file is read, so that no other game writes between the read and ours.
    takeWriteLock();
    if (isWriter() && pathExists(target + kRescueSuffix)) {
        // A crash interrupted the rescue of a damaged store; its whole rescue lies beside it.
        std::string aside, why;
        if (!finishRescue(target, aside, why)) {
            log("SettingsStore: cannot finish the rescue of %s (%s); settings are kept in memory "
                "only",
                path_.c_str(), why.c_str());
            return false;
        }
        log("SettingsStore: finished the rescue of %s that was interrupted%s%s", path_.c_str(),
            aside.empty() ? "" : "; the damaged store is kept as ", aside.c_str());
        file = lookAt(path_);
    }
    const bool existed = file.kind != FileKind::Missing;
    if (file.kind == FileKind::Regular && file.size > 0 && !file.databaseHeader) {
        corruption = kNotADatabase;
        return false;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             shmAllocatingVfs());
    if (rc != SQLITE_OK) {
        log("SettingsStore: cannot open %s: %s; settings are kept in memory only", path_.c_str(),
            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeDatabase();
        return false;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs);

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
        closeDatabase();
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
        closeDatabase();
        return false;
    }

    if (sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("create table");
    if (!loadValues(db_, corruption)) {
        if (corruption.empty()) return failed("read");
        closeDatabase();
        return false;
    }
    if (!readDataVersion(db_, dataVersion_)) return failed("data version");
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                           &upsert_, nullptr) != SQLITE_OK)
        return failed("prepare");
    // So that a newly made database file survives a power cut, not only its content.
    if (!existed) storefiles::syncFolder(directory);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return true;
}

namespace {

// One row of "SELECT key, value"; false for a row without a key or value.
template <class StoredValue, class Kind>
bool readRow(sqlite3_stmt* statement, std::string& key, StoredValue& value) {
    const unsigned char* keyText = sqlite3_column_text(statement, 0);
    if (!keyText) return false;
    key.assign(reinterpret_cast<const char*>(keyText),
               static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
            value.kind = Kind::Int;
            value.text = wholeNumberText(sqlite3_column_int64(statement, 1));
            return true;
        case SQLITE_FLOAT:
            value.kind = Kind::Float;
            value.text = realNumberText(sqlite3_column_double(statement, 1), kDoubleDigits);
            return true;
        default: {
            const unsigned char* text = sqlite3_column_text(statement, 1);
            value.kind = Kind::Text;
            value.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                              static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
            return true;
        }
    }
}

}  // namespace

// Brings the rows of the file into memory, merged with the changes that wait for the disk.
bool SettingsStore::loadValues(sqlite3* db, std::string& corruption) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) !=
        SQLITE_OK) {
        const int code = sqlite3_extended_errcode(db);
        if (isCorruption(code) || isForeignShape(code))
            corruption = std::string("read: ") + sqlite3_errmsg(db);
        return false;
    }
    Values rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key;
        StoredValue value;
        if (readRow<StoredValue, Kind>(statement, key, value)) rows[key] = std::move(value);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && isCorruption(sqlite3_extended_errcode(db)))
        corruption = std::string("read: ") + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    if (ok) takeFileValues(std::move(rows));
    return ok;
}

SettingsStore::MergeRule SettingsStore::ruleOf(const std::string& key) const {
    return rules_ ? rules_(key) : MergeRule::Latest;
}

void SettingsStore::takeFileValue(const std::string& key, StoredValue fileValue) {
    if (pending_.count(key) == 0) {
        values_[key] = std::move(fileValue);
        return;
    }
    StoredValue& mine = values_[key];
    int64_t changed = 0, stored = 0;
    if (asWholeNumber(mine.text, changed) && asWholeNumber(fileValue.text, stored)) {
        switch (ruleOf(key)) {
            case MergeRule::Latest:
                break;
            case MergeRule::Highest:
                mine.text = wholeNumberText(std::max(changed, stored));
                break;
            case MergeRule::Advance: {
                int64_t startedAt = 0;
                auto before = lastRead_.find(key);
                if (before != lastRead_.end()) asWholeNumber(before->second.text, startedAt);
                mine.text = wholeNumberText(saturatingAdd(stored, changed - startedAt));
                break;
            }
        }
    }
    lastRead_[key] = std::move(fileValue);
}

void SettingsStore::takeFileValues(Values fileValues) {
    for (const std::string& key : pending_) {
        if (fileValues.count(key) || ruleOf(key) != MergeRule::Advance) continue;
        // The count is not in the file: what this run added counts from 0.
        auto before = lastRead_.find(key);
        int64_t changed = 0, startedAt = 0;
        if (before != lastRead_.end() && asWholeNumber(values_[key].text, changed) &&
            asWholeNumber(before->second.text, startedAt))
            values_[key].text = wholeNumberText(changed - startedAt);
        lastRead_.erase(key);
    }
    for (auto& row : fileValues) takeFileValue(row.first, std::move(row.second));
}

// A damaged table often still gives most of its rows: read from the front until the damage stops
// the scan, and from the back up to it.
SettingsStore::Values SettingsStore::salvageRows() const {
    Values rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, shmAllocatingVfs()) ==
        SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        for (const char* query : {"SELECT key, value FROM settings ORDER BY rowid",
                                  "SELECT key, value FROM settings ORDER BY rowid DESC"}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) != SQLITE_OK) continue;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string key;
                StoredValue value;
                if (readRow<StoredValue, Kind>(statement, key, value))
                    rows.emplace(std::move(key), std::move(value));
            }
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return rows;
}

// When the file cannot be opened for writing, its values are still read without touching it, so
// the game goes on from them (and a later merge advances counts from them).
bool SettingsStore::readSnapshot() {
    const FileLook file = lookAt(path_);
    if (file.kind != FileKind::Regular || file.size <= 0 || !file.databaseHeader) return false;
    const std::string target = storefiles::resolveLinks(path_);
    const FileLook writeAheadLog = lookAt(target + "-wal");
    if (writeAheadLog.kind == FileKind::Regular && writeAheadLog.size > 0) return readPrivateCopy();
    // Without a log's frames the file alone is the whole truth: read it in place.
    sqlite3* db = nullptr;
    const std::string uri = fileUri(path_) + "?immutable=1";
    std::string verdict, corruption;
    bool read = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                shmAllocatingVfs()) == SQLITE_OK &&
                quickCheck(db, verdict) && verdict == "ok";
    if (read) read = loadValues(db, corruption);
    sqlite3_close(db);
    if (read)
        log("SettingsStore: read %s without writing; changes wait in memory until it can be "
            "written",
            path_.c_str());
    return read;
}

// A file with frames in its log is copied with its log to a private folder and read there, where
// SQLite may build the log's index: the real files are neither locked nor changed.
bool SettingsStore::readPrivateCopy() {
    const std::string base = environment("TMPDIR");
    std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/twinestep-store-XXXXXX";
    if (!::mkdtemp(&pattern[0])) return false;
    const std::string copy = pattern + "/" + kFileName;
    bool read = copyRegularFile(path_, copy) &&
                copyRegularFile(storefiles::resolveLinks(path_) + "-wal", copy + "-wal");
    if (read) {
        sqlite3* db = nullptr;
        std::string verdict, corruption;
        read = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, shmAllocatingVfs()) ==
                   SQLITE_OK &&
               quickCheck(db, verdict) && verdict == "ok" && loadValues(db, corruption);
        sqlite3_close(db);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((copy + suffix).c_str());
    ::rmdir(pattern.c_str());
    if (read)
        log("SettingsStore: read %s without writing, from a private copy with its write-ahead log; "
            "changes wait in memory until it can be written",
            path_.c_str());
    return read;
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
    // A stored flag is "1" or "0": read without the real-number path, since the game asks for
    // one every frame.
    int64_t whole = 0;
    if (parseWholeNumber(*text, whole)) return whole != 0;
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

std::vector<std::string> SettingsStore::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, Kind::Bool, value ? "1" : "0");
}

bool SettingsStore::setInt(const std::string& key, int value) {
    return set(key, Kind::Int, wholeNumberText(value));
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, Kind::Float, realNumberText(value, kFloatDigits));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, Kind::Text, value);
}

bool SettingsStore::flush() {
    // Quiet: the set that left a value waiting has said so.
    return batchDepth_ > 0 || pending_.empty() || writePending("");
}

bool SettingsStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ > 0) return true;
    return pending_.empty() ||
           writePending("a batch of " + std::to_string(pending_.size()) + " values");
}

bool SettingsStore::set(const std::string& key, Kind kind, std::string text) {
    if (holdsOnDisk(key, kind, text)) return true;
    if (pending_.insert(key).second) {
        // What the file held as far as this store knows: an Advance merge counts from it.
        auto current = values_.find(key);
        if (current != values_.end())
            lastRead_[key] = current->second;
        else
            lastRead_.erase(key);
    }
    StoredValue& stored = values_[key];
    stored.kind = kind;
    stored.text = std::move(text);
    if (batchDepth_ > 0) return true;
    return writePending("\"" + key + "\"");
}

void SettingsStore::bindValue(sqlite3_stmt* statement, int index, const StoredValue& value) {
    switch (value.kind) {
        case Kind::Bool:
            sqlite3_bind_int(statement, index, value.text == "1" ? 1 : 0);
            break;
        case Kind::Int: {
            int64_t n = 0;
            parseWholeNumber(value.text, n);
            sqlite3_bind_int64(statement, index, n);
            break;
        }
        case Kind::Float: {
            double d = 0.0;
            parseRealNumber(value.text, d);
            sqlite3_bind_double(statement, index, d);
            break;
        }
        case Kind::Text:
            sqlite3_bind_text(statement, index, value.text.data(),
                              static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
    }
}

bool SettingsStore::holdsOnDisk(const std::string& key, Kind kind, const std::string& text) const {
    // Only when every value is on disk and no other game wrote since: then the file holds this
    // very value and a write would only cost a sync. A flag is written as the number it reads as.
    if (!pending_.empty() || !db_ || !isWriter()) return false;
    auto stored = values_.find(key);
    if (stored == values_.end() || stored->second.text != text) return false;
    auto asNumber = [](Kind k) { return k == Kind::Bool ? Kind::Int : k; };
    if (asNumber(stored->second.kind) != asNumber(kind)) return false;
    long long version = 0;
    return readDataVersion(db_, version) && version == dataVersion_;
}

bool SettingsStore::writePending(const std::string& what, bool evenWithoutTheLock) {
    auto report = [&](const std::string& why) {
        if (!what.empty())
            log("SettingsStore: could not save %s to %s: %s (kept in memory)", what.c_str(),
                path_.empty() ? "the store" : path_.c_str(), why.c_str());
        return false;
    };
    if (!db_) {
        if (path_.empty()) return report("no store is open");
        // The folder or the disk may have come back since the last try.
        if (!connect(kBusyTimeoutMs)) return report("the store cannot be opened");
    }
    if (!isWriter() && !takeWriteLock() && !evenWithoutTheLock) return report(lockProblem_);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return report(sqlite3_errmsg(db_));
    // Another game may have written since this store last read the file: its values come first.
    long long version = 0;
    std::string corruption;
    if (!readDataVersion(db_, version) ||
        (version != dataVersion_ && !loadValues(db_, corruption))) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return report(why);
    }
    dataVersion_ = version;
    for (const std::string& key : pending_) {
        const StoredValue& value = values_[key];
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bindValue(upsert_, 2, value);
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
    lastRead_.clear();
    if (durableWriteListener()) durableWriteListener()();
    return true;
}

void SettingsStore::setDurableWriteListener(std::function<void()> listener) {
    durableWriteListener() = std::move(listener);
}

}  // namespace engine
