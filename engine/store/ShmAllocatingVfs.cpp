#include "engine/store/ShmAllocatingVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace engine {
namespace {

constexpr char kName[] = "twinestep-shm-allocating";
constexpr char kShmSuffix[] = "-shm";
// Room for the wrapped VFS's own file object, whichever VFS that is when a file opens.
constexpr int kRoomForWrappedFile = 1024;

// The descriptors SQLite's unix VFS holds on "-shm" files, learnt from its open and close calls,
// so their space is allocated through SQLite's own descriptor: opening and closing one of ours
// would drop the process's POSIX locks on the file.
std::map<int, std::string>& shmDescriptors() {
    // Never destroyed: stores that outlive it close their files at exit.
    static auto* descriptors = new std::map<int, std::string>;
    return *descriptors;
}
using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
OpenCall realOpen = nullptr;
CloseCall realClose = nullptr;

bool endsWith(const char* text, const char* suffix) {
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

int watchingOpen(const char* path, int flags, int mode) {
    const int fd = realOpen(path, flags, mode);
    if (fd >= 0 && path && endsWith(path, kShmSuffix)) shmDescriptors()[fd] = path;
    return fd;
}

int watchingClose(int fd) {
    shmDescriptors().erase(fd);
    return realClose(fd);
}

void watchShmDescriptors() {
    static bool done = false;
    if (done) return;
    done = true;
    sqlite3_vfs* unixVfs = sqlite3_vfs_find("unix");
    if (!unixVfs || unixVfs->iVersion < 3 || !unixVfs->xSetSystemCall || !unixVfs->xGetSystemCall)
        return;
    auto open = reinterpret_cast<OpenCall>(unixVfs->xGetSystemCall(unixVfs, "open"));
    auto close = reinterpret_cast<CloseCall>(unixVfs->xGetSystemCall(unixVfs, "close"));
    if (!open || !close) return;
    realOpen = open;
    realClose = close;
    unixVfs->xSetSystemCall(unixVfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(watchingOpen));
    unixVfs->xSetSystemCall(unixVfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(watchingClose));
}

// Allocates the first `bytes` of the file without changing its size or content. False when the
// disk has no room for them; true where the file system cannot allocate ahead (nothing to do).
bool allocate(int fd, off_t bytes) {
#if defined(__linux__)
    while (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes) != 0) {
        if (errno == EINTR) continue;
        return errno == EOPNOTSUPP || errno == ENOSYS;
    }
#else
    (void)fd;
    (void)bytes;
#endif
    return true;
}

int shmDescriptorOf(const std::string& shmPath) {
    for (const auto& entry : shmDescriptors())
        if (entry.second == shmPath) return entry.first;
    return -1;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it until the file closes
    bool mainDatabase;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods->xShmMap(file->real, region, size, extend, out);
    if (rc != SQLITE_OK || !*out || !file->mainDatabase || !file->name) return rc;
    const int fd = shmDescriptorOf(std::string(file->name) + kShmSuffix);
    if (fd >= 0 && !allocate(fd, static_cast<off_t>(region + 1) * size)) {
        *out = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    return rc;
}

const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods m = {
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
        shmMap,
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

int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    sqlite3_vfs* wrapped = static_cast<sqlite3_vfs*>(vfs->pAppData);
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    if (wrapped->szOsFile > kRoomForWrappedFile) return SQLITE_CANTOPEN;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = name;
    file->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = wrapped->xOpen(wrapped, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods) file->base.pMethods = &methods();
    return rc;
}

}  // namespace

const char* shmAllocatingVfs() {
    static sqlite3_vfs vfs{};
    static bool registered = false;
    sqlite3_vfs* wrapped = sqlite3_vfs_find(nullptr);
    if (!wrapped || wrapped == &vfs) return nullptr;
    if (!registered || vfs.pAppData != wrapped) {
        if (registered) sqlite3_vfs_unregister(&vfs);
        watchShmDescriptors();
        vfs = *wrapped;
        vfs.zName = kName;
        vfs.szOsFile = static_cast<int>(sizeof(File)) + kRoomForWrappedFile;
        vfs.pAppData = wrapped;
        vfs.xOpen = &open;
        vfs.pNext = nullptr;
        registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        if (!registered) return nullptr;
    }
    return kName;
}

}  // namespace engine
