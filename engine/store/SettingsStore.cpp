#include "engine/store/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "engine/ProcessServices.h"
#include "engine/store/StoreFiles.h"
#include "engine/store/StoreRecovery.h"
#include "engine/store/StoreSnapshot.h"

namespace engine {
namespace {

using store::StoredValues;
using store::ValueKind;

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
// Digits that read a saved float back as the same number.
constexpr int kFloatDigits = 9;

std::string dataDirOverride;
bool instanceOpenAttempted = false;

SettingsStore& instanceStorage() {
    static SettingsStore store;
    return store;
}

// The running game's store and its folder go back to their launch state with the process's
// services, after every other service that may still write to it.
void resetDataDir() {
    SettingsStore::setDataDir("");
}

void addDataDirReset() {
    static bool added = false;
    if (added) return;
    added = true;
    addLastServiceReset(&resetDataDir);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    addDataDirReset();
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
    addDataDirReset();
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

void SettingsStore::setDurableWriteListener(std::function<void()> listener) {
    durableWriteListener() = std::move(listener);
}

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    path_ = path;
    if (connect(kOpenBusyTimeoutMs)) return true;
    if (toldNotRegular_) return false;
    StoredValues rows;
    if (store::readSnapshot(path_, rows)) {
        values_.takeFileValues(std::move(rows));
    } else {
        log("SettingsStore: %s cannot be read; settings start from their defaults and changes "
            "wait in memory until it can be read",
            path_.c_str());
    }
    return false;
}

void SettingsStore::close() {
    // The last chance for changes that waited: the other game may have ended, or else they are
    // merged into the file under SQLite's own lock, which the other game reads before it writes.
    if (hasUnsavedChanges() && !path_.empty()) {
        batchDepth_ = 0;
        if (!isOpen()) connect(kCloseBusyTimeoutMs);
        connection_.setBusyTimeout(kCloseBusyTimeoutMs);
        if (writePending("", true) && !isWriter())
            log("SettingsStore: merged this game's changes into %s on closing, while another game "
                "holds it",
                path_.c_str());
    }
    if (hasUnsavedChanges())
        log("SettingsStore: closing %s with %zu values that never reached the disk", path_.c_str(),
            values_.pending().size());
    disconnect();
    values_.clear();
    path_.clear();
    batchDepth_ = 0;
    dataVersion_ = -1;
    toldNotRegular_ = false;
    lock_.forgetTold();
}

// The write lock is held only while connected: a store that cannot use its file lets another
// game write it.
void SettingsStore::disconnect() {
    connection_.close();
    lock_.release();
}

bool SettingsStore::connect(int busyTimeoutMs) {
    std::string corruption;
    if (connectOnce(busyTimeoutMs, corruption)) return true;
    if (corruption.empty() || !rescue(busyTimeoutMs, corruption)) {
        disconnect();
        return false;
    }
    return true;
}

bool SettingsStore::rescue(int busyTimeoutMs, std::string& corruption) {
    // Every row that can still be read goes over into the fresh store. A file that is no database
    // at all is not opened: SQLite would take a write-ahead log beside it for its own.
    StoredValues salvaged = corruption == store::kNotADatabase
                                ? StoredValues()
                                : store::salvageRows(path_, kBusyTimeoutMs);
    if (!isWriter()) {
        log("SettingsStore: %s is corrupt (%s), but another game is using it; left as it is",
            path_.c_str(), corruption.c_str());
        values_.takeFileValues(std::move(salvaged));
        return false;
    }
    const std::string target = storefiles::resolveLinks(path_);
    std::string aside, why;
    if (!store::writeRescue(target, salvaged, why) || !store::finishRescue(target, aside, why)) {
        log("SettingsStore: %s is corrupt (%s) and could not be moved aside: %s; settings are "
            "kept in memory only",
            path_.c_str(), corruption.c_str(), why.c_str());
        values_.takeFileValues(std::move(salvaged));
        return false;
    }
    log("SettingsStore: %s is corrupt (%s); moved aside to %s, starting a fresh store",
        path_.c_str(), corruption.c_str(), aside.c_str());
    if (!salvaged.empty())
        log("SettingsStore: took %zu readable values over from the damaged store", salvaged.size());
    corruption.clear();
    if (!connectOnce(busyTimeoutMs, corruption)) {
        log("SettingsStore: a fresh store at %s could not be made either", path_.c_str());
        return false;
    }
    if (hasUnsavedChanges()) writePending("the values taken over");
    return true;
}

// Opens path_ and loads it. On failure `corruption` says why when the file itself is at fault.
bool SettingsStore::connectOnce(int busyTimeoutMs, std::string& corruption) {
    using storefiles::FileKind;
    const std::string directory = FileUtils::directoryOf(path_);
    if (!storefiles::makeDirectories(directory)) {
        log("SettingsStore: cannot make the folder %s: %s; settings are kept in memory only",
            directory.c_str(), std::strerror(errno));
        return false;
    }
    // SQLite keeps the log and its index beside the file a link leads to.
    const std::string target = storefiles::resolveLinks(path_);
    storefiles::FileLook file = storefiles::lookAt(path_);
    for (const std::string& part : {path_, target + "-wal", target + "-shm"}) {
        const storefiles::FileLook look = part == path_ ? file : storefiles::lookAt(part);
        if (look.kind != FileKind::Other) continue;
        if (!toldNotRegular_) {
            toldNotRegular_ = true;
            log("SettingsStore: %s is %s, not a regular file; refused, settings are kept in "
                "memory only",
                part.c_str(), storefiles::describeKind(part));
        }
        return false;
    }
    // Taken before the file is read, so that no other game writes between the read and ours.
    lock_.take(path_);
    if (isWriter() && store::hasInterruptedRescue(target)) {
        // A crash interrupted the rescue of a damaged store; its whole rescue lies beside it.
        std::string aside, why;
        if (!store::finishRescue(target, aside, why)) {
            log("SettingsStore: cannot finish the rescue of %s (%s); settings are kept in memory "
                "only",
                path_.c_str(), why.c_str());
            return false;
        }
        log("SettingsStore: finished the rescue of %s that was interrupted%s%s", path_.c_str(),
            aside.empty() ? "" : "; the damaged store is kept as ", aside.c_str());
        file = storefiles::lookAt(path_);
    }
    const bool existed = file.kind != FileKind::Missing;
    if (file.kind == FileKind::Regular && file.size > 0 && !file.databaseHeader) {
        corruption = store::kNotADatabase;
        return false;
    }
    StoredValues rows;
    if (!connection_.open(path_, busyTimeoutMs, rows, corruption)) return false;
    values_.takeFileValues(std::move(rows));
    if (!connection_.prepareWrites(dataVersion_, corruption)) return false;
    // So that a newly made database file survives a power cut, not only its content.
    if (!existed) storefiles::syncFolder(directory);
    connection_.setBusyTimeout(kBusyTimeoutMs);
    return true;
}

const std::string* SettingsStore::find(const std::string& key) const {
    const store::StoredValue* value = values_.find(key);
    return value ? &value->text : nullptr;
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
    keys.reserve(values_.all().size());
    for (const auto& entry : values_.all()) keys.push_back(entry.first);
    return keys;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    return set(key, ValueKind::Bool, value ? "1" : "0");
}

bool SettingsStore::setInt(const std::string& key, int value) {
    return set(key, ValueKind::Int, wholeNumberText(value));
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    return set(key, ValueKind::Float, realNumberText(value, kFloatDigits));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    return set(key, ValueKind::Text, value);
}

bool SettingsStore::flush() {
    // Quiet: the set that left a value waiting has said so.
    return batchDepth_ > 0 || !hasUnsavedChanges() || writePending("");
}

bool SettingsStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ > 0) return true;
    return !hasUnsavedChanges() ||
           writePending("a batch of " + std::to_string(values_.pending().size()) + " values");
}

bool SettingsStore::set(const std::string& key, ValueKind kind, std::string text) {
    if (holdsOnDisk(key, kind, text)) return true;
    values_.change(key, kind, std::move(text));
    if (batchDepth_ > 0) return true;
    return writePending("\"" + key + "\"");
}

bool SettingsStore::holdsOnDisk(const std::string& key, ValueKind kind,
                                const std::string& text) const {
    // Only when every value is on disk and no other game wrote since: then the file holds this
    // very value and a write would only cost a sync. A flag is written as the number it reads as.
    if (hasUnsavedChanges() || !isOpen() || !isWriter()) return false;
    const store::StoredValue* stored = values_.find(key);
    if (!stored || stored->text != text) return false;
    auto asNumber = [](ValueKind k) { return k == ValueKind::Bool ? ValueKind::Int : k; };
    if (asNumber(stored->kind) != asNumber(kind)) return false;
    long long version = 0;
    return connection_.readDataVersion(version) && version == dataVersion_;
}

bool SettingsStore::writePending(const std::string& what, bool evenWithoutTheLock) {
    auto report = [&](const std::string& why) {
        if (!what.empty())
            log("SettingsStore: could not save %s to %s: %s (kept in memory)", what.c_str(),
                path_.empty() ? "the store" : path_.c_str(), why.c_str());
        return false;
    };
    if (!isOpen()) {
        if (path_.empty()) return report("no store is open");
        // The folder or the disk may have come back since the last try.
        if (!connect(kBusyTimeoutMs)) return report("the store cannot be opened");
    }
    if (!isWriter() && !lock_.take(path_) && !evenWithoutTheLock) return report(lock_.problem());
    std::string why;
    if (!connection_.begin(why)) return report(why);
    // Another game may have written since this store last read the file: its values come first.
    long long version = 0;
    StoredValues rows;
    std::string corruption;
    if (!connection_.readDataVersion(version) ||
        (version != dataVersion_ && !connection_.readRows(rows, corruption))) {
        why = connection_.lastError();
        connection_.rollback();
        return report(why);
    }
    if (version != dataVersion_) values_.takeFileValues(std::move(rows));
    dataVersion_ = version;
    if (!connection_.put(values_.pending(), values_.all(), why) || !connection_.commit(why))
        return report(why);
    values_.saved();
    if (durableWriteListener()) durableWriteListener()();
    return true;
}

}  // namespace engine
