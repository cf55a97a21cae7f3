// Watches SQLite's syncs: while one lives it is the default SQLite VFS, passing every call on to
// the VFS it replaced and counting each xSync (of the database, its write-ahead log or a journal).
// An optional call-back runs just before each sync, with the file's path: what the files hold at
// that moment is what a kill there would leave (written data survives a killed process; only a
// power cut needs the sync). Connections opened while it lives must be closed before it goes.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

#include "engine/store/ForwardingFile.h"

namespace testsupport {

class SyncWatchVfs {
  public:
    using SyncCallback = std::function<void(const std::string& path)>;

    explicit SyncWatchVfs(SyncCallback beforeSync = nullptr) {
        state().beforeSync = std::move(beforeSync);
        state().syncs = 0;
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "sync-watch";
        vfs_.szOsFile = static_cast<int>(sizeof(engine::ForwardingFile)) + base_->szOsFile;
        vfs_.pAppData = base_;
        vfs_.xOpen = &open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncWatchVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        state().beforeSync = nullptr;
    }
    SyncWatchVfs(const SyncWatchVfs&) = delete;
    SyncWatchVfs& operator=(const SyncWatchVfs&) = delete;

    int syncs() const { return state().syncs; }
    void resetCount() { state().syncs = 0; }

  private:
    struct State {
        SyncCallback beforeSync;
        int syncs = 0;
    };
    static State& state() {
        static State s;
        return s;
    }

    static int sync(sqlite3_file* f, int flags) {
        engine::ForwardingFile* file = engine::forwardingFile(f);
        ++state().syncs;
        if (state().beforeSync) state().beforeSync(file->name ? file->name : "");
        return file->real->pMethods->xSync(file->real, flags);
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        static const sqlite3_io_methods methods = engine::forwardingMethods(sync, nullptr);
        return engine::openForwardingFile(static_cast<sqlite3_vfs*>(vfs->pAppData), name, f, flags,
                                          outFlags, &methods);
    }

    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace testsupport
