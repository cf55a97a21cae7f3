// The store's write lock: an exclusive flock on "<file>.lock", which dies with the process, so a
// killed game never leaves its store locked. One writer per file; a second game on the same file
// is told no and keeps its changes in memory. When the lock file cannot be made (a folder, FIFO or
// dangling link in its place) no other game can hold it either, so the store writes under
// SQLite's own locking alone. Each refusal is logged once until forgetTold().
#pragma once

#include <string>

namespace engine {
namespace store {

class LockFile {
  public:
    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock of the store at `storePath` unless this one already may write. True when it
    // may write now; otherwise problem() says why.
    bool take(const std::string& storePath);
    // Whether the lock is held, or the store writes under SQLite's lock alone.
    bool mayWrite() const { return fd_ >= 0 || withoutLockFile_; }
    const std::string& problem() const { return problem_; }
    void release();
    // The next refusal is logged again (a store that closes and opens anew).
    void forgetTold();

  private:
    int fd_ = -1;
    bool withoutLockFile_ = false;
    std::string problem_;
    bool toldOtherWriter_ = false;
    bool toldNoLockFile_ = false;
};

}  // namespace store
}  // namespace engine
