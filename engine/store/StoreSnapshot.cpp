/*
 * Reads a store's rows while leaving its files unwritten. readSnapshot looks at the file and at
 * its log, then takes one of two ways: a log with content sends it through a private copy of both,
 * otherwise the file is opened where it lies. Either way the rows are read only after the quick
 * check answers "ok".
 */
#include "engine/store/StoreSnapshot.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/AppIdentity.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/ShmAllocatingVfs.h"
#include "engine/store/StoreFiles.h"
#include "engine/store/StoreRecovery.h"

namespace engine {
namespace store {
namespace {

constexpr char kNeutralCopyName[] = "settings";

// A file with frames in its log is copied with its log to a private folder and read there: the
// real files are neither locked nor changed.
bool readPrivateCopy(const std::string& path, StoredValues& rows) {
    std::string folder = privateCopyFolderTemplate();
    // mkdtemp writes the final name over the six X's, so it needs the string's own buffer, and
    // makes the folder for this user alone.
    if (!::mkdtemp(&folder[0])) return false;
    const std::string copy = folder + "/" + SettingsStore::kFileName;
    // The log is fetched from beside the real file but named after the copy, because SQLite looks
    // for a log under the name it opened plus "-wal".
    bool read = storefiles::copyRegularFile(path, copy) &&
                storefiles::copyRegularFile(storefiles::resolveLinks(path) + "-wal", copy + "-wal");
    if (read) {
        sqlite3* db = nullptr;
        std::string verdict, corruption;
        // Opened for writing because SQLite may have to build the log's index and may fold the log
        // into the file on close; both happen to the copy.
        read = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, shmAllocatingVfs()) ==
                   SQLITE_OK &&
               quickCheck(db, verdict) && verdict == "ok" && readRows(db, rows, corruption);
        sqlite3_close(db);
    }
    // rmdir takes only an empty folder, so each name SQLite may have left is removed; those not
    // there are ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::remove((copy + suffix).c_str());
    ::rmdir(folder.c_str());
    if (read)
        log("SettingsStore: read %s without writing, from a private copy with its write-ahead log; "
            "changes wait in memory until it can be written",
            path.c_str());
    return read;
}

}  // namespace

std::string privateCopyFolderTemplate() {
    const char* base = std::getenv("TMPDIR");
    std::string name = AppIdentity::current().name;
    if (name.empty()) name = kNeutralCopyName;
    // One folder below the temporary one, whatever the name holds.
    std::replace(name.begin(), name.end(), '/', '-');
    // An empty TMPDIR counts as unset. With TMPDIR "/var/tmp" and the name "a/b" the result is
    // "/var/tmp/a-b-store-XXXXXX".
    return (base && *base ? std::string(base) : std::string("/tmp")) + "/" + name + "-store-XXXXXX";
}

bool readSnapshot(const std::string& path, StoredValues& rows) {
    using storefiles::FileKind;
    const storefiles::FileLook file = storefiles::lookAt(path);
    // Missing, empty and foreign files are turned away before SQLite opens anything.
    if (file.kind != FileKind::Regular || file.size <= 0 || !file.databaseHeader) return false;
    // SQLite keeps the log beside the file a link leads to, so looking beside the link would miss
    // it.
    const std::string target = storefiles::resolveLinks(path);
    const storefiles::FileLook writeAheadLog = storefiles::lookAt(target + "-wal");
    if (writeAheadLog.kind == FileKind::Regular && writeAheadLog.size > 0)
        return readPrivateCopy(path, rows);
    // Without a log's frames the file alone is the whole truth: read it in place.
    sqlite3* db = nullptr;
    // "immutable" makes SQLite take no locks and look for no log or journal, which is right only
    // because the log was found absent or empty above. fileUri has encoded any '?' in the path, so
    // this one starts the parameters.
    const std::string uri = storefiles::fileUri(path) + "?immutable=1";
    std::string verdict, corruption;
    bool read = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                shmAllocatingVfs()) == SQLITE_OK &&
                quickCheck(db, verdict) && verdict == "ok";
    if (read) read = readRows(db, rows, corruption);
    // Runs after a failed open too, as that can leave a handle; closing a null one does nothing.
    sqlite3_close(db);
    if (read)
        log("SettingsStore: read %s without writing; changes wait in memory until it can be "
            "written",
            path.c_str());
    return read;
}

}  // namespace store
}  // namespace engine
