#include "engine/store/ShmAllocatingVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "engine/store/ForwardingFile.h"

namespace engine {
namespace {

constexpr char kName[] = "store-shm-allocating";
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
// SQLite's calls come from whichever thread opens a file, the store's or another's.
std::mutex& shmDescriptorsLock() {
    static auto* lock = new std::mutex;
    return *lock;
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
    if (fd >= 0 && path && endsWith(path, kShmSuffix)) {
        std::lock_guard<std::mutex> hold(shmDescriptorsLock());
        shmDescriptors()[fd] = path;
    }
    return fd;
}

int watchingClose(int fd) {
    {
        std::lock_guard<std::mutex> hold(shmDescriptorsLock());
        shmDescriptors().erase(fd);
    }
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
    std::lock_guard<std::mutex> hold(shmDescriptorsLock());
    for (const auto& entry : shmDescriptors())
        if (entry.second == shmPath) return entry.first;
    return -1;
}

int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    ForwardingFile* file = forwardingFile(f);
    const int rc = file->real->pMethods->xShmMap(file->real, region, size, extend, out);
    if (rc != SQLITE_OK || !*out || !(file->flags & SQLITE_OPEN_MAIN_DB) || !file->name) return rc;
    const int fd = shmDescriptorOf(std::string(file->name) + kShmSuffix);
    if (fd >= 0 && !allocate(fd, static_cast<off_t>(region + 1) * size)) {
        *out = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    return rc;
}

int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    static const sqlite3_io_methods methods = forwardingMethods(nullptr, shmMap);
    sqlite3_vfs* wrapped = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if (wrapped->szOsFile > kRoomForWrappedFile) {
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return openForwardingFile(wrapped, name, f, flags, outFlags, &methods);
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
        vfs.szOsFile = static_cast<int>(sizeof(ForwardingFile)) + kRoomForWrappedFile;
        vfs.pAppData = wrapped;
        vfs.xOpen = &open;
        vfs.pNext = nullptr;
        registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        if (!registered) return nullptr;
    }
    return kName;
}

}  // namespace engine
