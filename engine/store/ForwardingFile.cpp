/*
 * Wraps the files of another SQLite VFS so that calls on them can be intercepted.
 * openForwardingFile opens the wrapped VFS's file in the memory just behind the ForwardingFile and
 * installs a method table; SQLite then calls through that table, whose entries find the real file
 * and pass the call on with its result unchanged.
 */
#include "engine/store/ForwardingFile.h"

namespace engine {
namespace {

sqlite3_file* real(sqlite3_file* f) {
    return forwardingFile(f)->real;
}

}  // namespace

// Entries are positional and must follow the field order of sqlite3_io_methods. The leading 3 is
// the interface version, which tells SQLite that the shared memory and fetch entries exist, so the
// wrapped files must provide those too.
sqlite3_io_methods forwardingMethods(SyncCall sync, ShmMapCall shmMap) {
    sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
        },
        [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
            return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return real(f)->pMethods->xFetch(real(f), offset, amount, out);
        },
        [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return real(f)->pMethods->xUnfetch(real(f), offset, page);
        },
    };
    // A null argument keeps the plain forwarding entry.
    if (sync) m.xSync = sync;
    if (shmMap) m.xShmMap = shmMap;
    return m;
}

// The memory at f must hold a ForwardingFile plus the wrapped VFS's szOsFile bytes. The method
// table is kept by pointer, so it must outlive the open file.
int openForwardingFile(sqlite3_vfs* wrapped, const char* name, sqlite3_file* f, int flags,
                       int* outFlags, const sqlite3_io_methods* methods) {
    ForwardingFile* file = forwardingFile(f);
    // SQLite calls xClose after xOpen only when pMethods is set, so it stays null until the open
    // has succeeded.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = name;
    file->flags = flags;
    const int rc = wrapped->xOpen(wrapped, name, file->real, flags, outFlags);
    // The forwarding entries call through the real file's pMethods, so it must be set as well.
    if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = methods;
    return rc;
}

}  // namespace engine
