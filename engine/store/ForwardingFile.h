// An SQLite file of a wrapping VFS: it passes every call on to the wrapped VFS's file, which lives
// right behind it in the same allocation (so the wrapping VFS's szOsFile is
// sizeof(ForwardingFile) plus the room of the wrapped one).
#pragma once

#include <sqlite3.h>

namespace engine {

struct ForwardingFile {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped file, at (this + 1)
    const char* name;    // as given to xOpen; SQLite keeps it until the file closes
    int flags;           // as given to xOpen
};

inline ForwardingFile* forwardingFile(sqlite3_file* f) {
    return reinterpret_cast<ForwardingFile*>(f);
}

using SyncCall = int (*)(sqlite3_file* f, int flags);
using ShmMapCall = int (*)(sqlite3_file* f, int region, int size, int extend, void volatile** out);

// Methods (version 3) that forward every call, except that xSync and xShmMap go to the given calls
// when they are not null.
sqlite3_io_methods forwardingMethods(SyncCall sync, ShmMapCall shmMap);

// Opens `name` with `wrapped` into the file behind `f` and fills `f` in; `methods` become its
// methods when the open succeeded.
int openForwardingFile(sqlite3_vfs* wrapped, const char* name, sqlite3_file* f, int flags,
                       int* outFlags, const sqlite3_io_methods* methods);

}  // namespace engine
