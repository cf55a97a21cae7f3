// The SQLite VFS the settings store opens its files through: the default VFS, except that the
// blocks of a write-ahead log's index (the "-shm" file, which SQLite maps into memory) are made
// real before SQLite gets the mapping. SQLite grows that file by writing one byte per page, so on
// a file system of small blocks most of it stays holes, and a write through the mapping onto a
// hole that the full disk cannot fill kills the process with SIGBUS. Here the map call fails
// cleanly instead (SQLITE_IOERR_SHMSIZE), and the store goes on in memory as on any full disk.
#pragma once

namespace engine {

// Registers the VFS (not as the default) on first use, around the default VFS of the moment, and
// answers its name for sqlite3_open_v2. Call it right before each open: a VFS that a test put in
// as the default since then is wrapped from there on.
const char* shmAllocatingVfs();

}  // namespace engine
