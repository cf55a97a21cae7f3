// Watches SQLite's syncs: while one lives it is the default SQLite VFS, passing every call on to
// the VFS it replaced and counting each xSync (of the database, its write-ahead log or a journal).
// An optional call-back runs just before each sync, with the file's path: what the files hold at
// that moment is what a kill there would leave (written data survives a killed process; only a
// power cut needs the sync). Connections opened while it lives must be closed before it goes.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

namespace testsupport {

// The watcher's state is static, so one instance may live at a time: a second would reset the
// count and replace the call-back of the first. SQLite keeps a pointer to `vfs_` while it is
// registered, which is why the object can be neither copied nor moved.
class SyncWatchVfs {
  public:
    using SyncCallback = std::function<void(const std::string& path)>;

    explicit SyncWatchVfs(SyncCallback beforeSync = nullptr) {
        state().beforeSync = std::move(beforeSync);
        state().syncs = 0;
        base_ = sqlite3_vfs_find(nullptr);
        // Starts as a copy of the default VFS, so deleting, access checks, time and the like go
        // straight to its functions. Opening a file is the one call replaced, since the file's
        // methods are chosen there.
        vfs_ = *base_;
        vfs_.zName = "sync-watch";
        // SQLite allocates this many bytes for a file before calling xOpen. The block holds our
        // File and, right behind it, the replaced VFS's own file object.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.pAppData = base_;
        vfs_.xOpen = &open;
        vfs_.pNext = nullptr;
        // The 1 makes it the default, so connections that name no VFS go through it.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncWatchVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a VFS that is already known is allowed and makes it the default again.
        sqlite3_vfs_register(base_, 1);
        state().beforeSync = nullptr;
    }
    SyncWatchVfs(const SyncWatchVfs&) = delete;
    SyncWatchVfs& operator=(const SyncWatchVfs&) = delete;

    int syncs() const { return state().syncs; }
    void resetCount() { state().syncs = 0; }

  private:
    // `base` must stay the first member: SQLite sees a sqlite3_file and the methods cast that
    // pointer back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        // Borrowed from SQLite, which keeps the name valid until the file is closed; null for a
        // temporary file without a name.
        const char* path;
    };
    struct State {
        SyncCallback beforeSync;
        int syncs = 0;
    };
    // The I/O methods are plain C function pointers that receive just the file, so the count and
    // call-back have to be reachable without an instance.
    static State& state() {
        static State s;
        return s;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        // The replaced VFS gets its own pointer, not ours, because its xOpen may read its own
        // pAppData.
        sqlite3_vfs* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->path = name;
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        // SQLite calls xClose after a failed xOpen too if pMethods is set. Following the real
        // file's pointer closes it exactly when it wants closing.
        file->base.pMethods = file->real->pMethods ? &methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* r = real(f);
                return r->pMethods->xClose(r);
            },
            [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
                return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                return real(f)->pMethods->xTruncate(real(f), size);
            },
            [](sqlite3_file* f, int flags) {
                const File* file = reinterpret_cast<const File*>(f);
                // Counted before the call-back, so a call-back that reads syncs() sees this one
                // included: 1 at the first sync after a reset. A sync that then fails is counted
                // as well.
                ++state().syncs;
                if (state().beforeSync) state().beforeSync(file->path ? file->path : "");
                return real(f)->pMethods->xSync(real(f), flags);
            },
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
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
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
        return m;
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace testsupport
