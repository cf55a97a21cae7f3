// A session's file operations in one folder, in order, as a power cut sees them: writes and
// truncations of files (by inode, so renames and links keep their data), file syncs, the folder's
// entries (made, renamed, linked, removed) and its syncs, and markers the session printed on its
// standard output ("@@" lines) between them. Recorded by running the session under strace; the
// folder's files before the session count as durable.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct FileOp {
    enum class Kind { Write, Truncate, SyncFile, Create, Rename, Link, Unlink, SyncFolder, Marker };
    Kind kind = Kind::Marker;
    int inode = -1;        // Write, Truncate, SyncFile, Create
    long long offset = 0;  // Write: where; Truncate: the new size
    std::string data;      // Write: the bytes; Marker: the text after "@@"
    std::string name, to;  // Create, Unlink: name; Rename, Link: name -> to (in the folder)
};

struct FileOpLog {
    std::map<std::string, int> initialEntries;  // name in the folder -> inode
    std::vector<std::string> initialContent;    // by inode; inodes made later start empty
    std::vector<FileOp> ops;
    int inodes = 0;
    // Files that the recording leaves out: SQLite rebuilds a log's index after a crash.
    static bool ignored(const std::string& name);
};

// Snapshots `folder` (its regular files) as the durable start of a log.
FileOpLog startLog(const std::string& folder);

// Reads strace's output (run with -xx -s <large> -e trace=<the calls below>, one process) into
// `log`, keeping what touches `folder`. False, with `error` set, on a line it cannot read.
bool readStraceLog(const std::string& straceOutput, const std::string& folder, FileOpLog& log,
                   std::string& error);

// The strace arguments that make such an output into `outputFile`.
std::vector<std::string> straceRecorder(const std::string& outputFile);

}  // namespace testsupport
