/*
 * Turns the strace output of a test process into the ordered list of changes it made to one
 * folder. startLog takes the folder's files as they are before the run, the process then runs
 * under the command from straceRecorder, and readStraceLog reads the trace into the same log. Each
 * line is split by parseCall, its strings are decoded by unquote, and a Recorder follows names and
 * descriptors to tell which file a call concerns. Calls outside the folder leave no operation,
 * except marker lines written to standard output.
 */
#include "support/FileOpLog.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/ScratchDir.h"

namespace testsupport {
namespace {

// close changes no file but is needed: descriptor numbers are reused, and a write to a pipe that
// got an old number would otherwise be recorded against the file that had it before.
const char kTracedCalls[] =
    "trace=open,openat,creat,write,pwrite64,ftruncate,fsync,fdatasync,rename,renameat,"
    "renameat2,link,linkat,unlink,unlinkat,close";

// One traced call: its name, its arguments as written, and what it answered.
struct Call {
    std::string name;
    std::vector<std::string> args;
    long long result = -1;
};

// Decodes a quoted argument ("\x41\x42" or plain characters); false when it is not one.
bool unquote(const std::string& arg, std::string& out) {
    out.clear();
    if (arg.size() < 2 || arg.front() != '"') return false;
    for (size_t i = 1; i < arg.size(); ++i) {
        const char c = arg[i];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= arg.size()) return false;
        switch (arg[i]) {
            case 'x':
                if (i + 2 >= arg.size()) return false;
                // Two hex digits make one byte: \x41 gives 65, an 'A'. The index then moves to the
                // second digit, and the loop steps past it.
                out += static_cast<char>(std::strtol(arg.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            default:
                // An escaped quote or backslash stands for itself.
                out += arg[i];
        }
    }
    return false;
}

// Splits "name(a, "b, c", {d, e}) = 3" into its parts.
bool parseCall(const std::string& line, Call& call) {
    const size_t open = line.find('(');
    if (open == std::string::npos || open == 0) return false;
    call.name = line.substr(0, open);
    call.args.clear();
    std::string current;
    int depth = 0;
    // Inside a quoted string, commas and brackets are plain text and must neither split arguments
    // nor change the depth.
    bool quoted = false;
    size_t i = open + 1;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            current += c;
            // The escaped character is taken along with its backslash, so \" does not end the
            // string.
            if (c == '\\' && i + 1 < line.size()) {
                current += line[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            current += c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
            current += c;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
            current += c;
        } else if (c == ')') {
            // A closing parenthesis at depth 0 ends the argument list; i stays on it for the
            // search of the result.
            break;
        } else if (c == ',' && depth == 0) {
            call.args.push_back(current);
            current.clear();
            // The space after the comma is dropped so that a string argument begins with its
            // quote, as unquote requires.
            if (i + 1 < line.size() && line[i + 1] == ' ') ++i;
        } else {
            current += c;
        }
    }
    if (i >= line.size()) return false;
    if (!current.empty()) call.args.push_back(current);
    // Searched from the closing parenthesis on, so an equals sign within an argument is not taken
    // for the result. The number ends at the first character that is not a digit, so "-1 ENOENT"
    // gives -1.
    const size_t equals = line.find("= ", i);
    if (equals == std::string::npos) return false;
    call.result = std::strtoll(line.c_str() + equals + 2, nullptr, 10);
    return true;
}

// Keeps the live picture of the folder while the trace is read: which inode each name leads to,
// and which file each open descriptor stands for. It appends to the caller's log, which must
// outlive it.
struct Recorder {
    Recorder(const std::string& folder, FileOpLog& log) : folder(folder), log(log) {
        entries = log.initialEntries;
    }

    // The name inside the folder, or "" for a path elsewhere (or an ignored file).
    std::string nameIn(const std::string& path) const {
        // A comparison of text only, so the folder must be spelled as in the calls and without a
        // final slash. For "/tmp/x", the path "/tmp/x/db" gives "db", while "/tmp/xy/db" fails on
        // the 'y' where the slash should be.
        if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 ||
            path[folder.size()] != '/')
            return "";
        const std::string name = path.substr(folder.size() + 1);
        if (name.find('/') != std::string::npos || FileOpLog::ignored(name)) return "";
        return name;
    }
    void add(FileOp op) { log.ops.push_back(std::move(op)); }

    // Handles a successful open. Standing for the folder itself, the descriptor is kept so that a
    // later fsync on it is recorded as a folder sync.
    void opened(const std::string& path, const std::string& flags, long long fd) {
        if (fd < 0) return;
        // The number may have belonged to another file; the old meaning must go even when the new
        // path lies elsewhere.
        descriptors.erase(static_cast<int>(fd));
        if (path == folder) {
            descriptors[static_cast<int>(fd)] = {kFolder, 0};
            return;
        }
        const std::string name = nameIn(path);
        if (name.empty()) return;
        auto entry = entries.find(name);
        int inode;
        // The open succeeded on a name not known so far, so this call created the file. It gets a
        // fresh inode number even if an unlinked file once had the same name.
        if (entry == entries.end()) {
            inode = log.inodes++;
            entries[name] = inode;
            FileOp create;
            create.kind = FileOp::Kind::Create;
            create.inode = inode;
            create.name = name;
            add(create);
        } else {
            inode = entry->second;
        }
        // Comes after the Create, so opening a new file with this flag records both, in that
        // order.
        if (flags.find("O_TRUNC") != std::string::npos) {
            FileOp truncate;
            truncate.kind = FileOp::Kind::Truncate;
            truncate.inode = inode;
            add(truncate);
        }
        descriptors[static_cast<int>(fd)] = {inode, 0};
    }

    // Serves both rename and link, which differ only in whether the old name remains. A target
    // that already exists is led to the new inode, which replaces the file under that name.
    void rename(const std::string& from, const std::string& to, bool link) {
        const std::string a = nameIn(from), b = nameIn(to);
        if (a.empty() || b.empty()) return;
        auto entry = entries.find(a);
        if (entry == entries.end()) return;
        entries[b] = entry->second;
        if (!link) entries.erase(a);
        FileOp op;
        op.kind = link ? FileOp::Kind::Link : FileOp::Kind::Rename;
        op.name = a;
        op.to = b;
        add(op);
    }

    // Only the name goes. Descriptors still open on the file stay valid, and writes through them
    // are recorded for its inode.
    void unlink(const std::string& path) {
        const std::string name = nameIn(path);
        if (name.empty() || !entries.erase(name)) return;
        FileOp op;
        op.kind = FileOp::Kind::Unlink;
        op.name = name;
        add(op);
    }

    void write(int fd, const std::string& bytes, long long offset, bool positioned) {
        // The traced process reports its progress by printing lines that begin with "@@". Printing
        // "@@saved" adds a Marker with the data "saved", placed among the file operations in the
        // order they happened.
        if (fd == 1 && bytes.rfind("@@", 0) == 0) {
            std::istringstream lines(bytes);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("@@", 0) != 0) continue;
                FileOp marker;
                marker.kind = FileOp::Kind::Marker;
                marker.data = line.substr(2);
                add(marker);
            }
            return;
        }
        auto open = descriptors.find(fd);
        if (open == descriptors.end() || open->second.inode == kFolder) return;
        FileOp op;
        op.kind = FileOp::Kind::Write;
        op.inode = open->second.inode;
        // pwrite64 names its offset and leaves the descriptor's position alone, while write
        // continues from it: writes of 10 and then 5 bytes after an open land at offsets 0 and 10.
        op.offset = positioned ? offset : open->second.position;
        op.data = bytes;
        if (!positioned) open->second.position += static_cast<long long>(bytes.size());
        add(op);
    }

    void sync(int fd) {
        auto open = descriptors.find(fd);
        if (open == descriptors.end()) return;
        FileOp op;
        op.kind = open->second.inode == kFolder ? FileOp::Kind::SyncFolder : FileOp::Kind::SyncFile;
        op.inode = open->second.inode;
        add(op);
    }

    // The descriptor's position stays as it was, as ftruncate does not move it.
    void truncate(int fd, long long size) {
        auto open = descriptors.find(fd);
        if (open == descriptors.end() || open->second.inode == kFolder) return;
        FileOp op;
        op.kind = FileOp::Kind::Truncate;
        op.inode = open->second.inode;
        op.offset = size;
        add(op);
    }

    // Negative, so that it cannot equal an inode number, which also serves as an index into the
    // contents.
    static constexpr int kFolder = -2;
    struct Open {
        int inode;
        long long position;
    };
    std::string folder;
    FileOpLog& log;
    std::map<std::string, int> entries;
    // Holds only descriptors of the folder or of recorded files in it; a number not found here
    // belongs to something else and its calls are passed over.
    std::map<int, Open> descriptors;
};

}  // namespace

bool FileOpLog::ignored(const std::string& name) {
    // The length check comes first because size() - 4 would wrap round for a shorter name.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, "-shm") == 0;
}

// Must run before the traced process changes the folder, since these contents count as the
// starting state. A folder that cannot be opened gives an empty log.
FileOpLog startLog(const std::string& folder) {
    FileOpLog log;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info;
            // lstat does not follow symbolic links, so links are skipped along with subfolders and
            // the "." and ".." entries.
            if (FileOpLog::ignored(name) || ::lstat((folder + "/" + name).c_str(), &info) != 0 ||
                !S_ISREG(info.st_mode))
                continue;
            // The number and the content are added together, so a file's inode is its index in
            // initialContent.
            log.initialEntries[name] = log.inodes++;
            log.initialContent.push_back(readWholeFile(folder + "/" + name));
        }
        ::closedir(dir);
    }
    return log;
}

// Answers false with a message in `error` when the trace cannot be opened or a line cannot be
// split; operations read before that line remain in the log.
bool readStraceLog(const std::string& straceOutput, const std::string& folder, FileOpLog& log,
                   std::string& error) {
    std::ifstream in(straceOutput);
    if (!in) {
        error = "no strace output at " + straceOutput;
        return false;
    }
    Recorder recorder(folder, log);
    std::string line, text, other;
    while (std::getline(in, line)) {
        // Lines beginning with '+' or '-' are strace's notes on exits and signals, not calls.
        if (line.empty() || line[0] == '+' || line[0] == '-') continue;
        Call call;
        if (!parseCall(line, call)) {
            error = "cannot read: " + line.substr(0, 200);
            return false;
        }
        // A failed call changed nothing in the folder.
        if (call.result < 0) continue;
        const auto& a = call.args;
        // A missing argument reads as -1, which no recorded descriptor has.
        auto fd = [&](size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : -1; };
        auto number = [&](size_t i) { return i < a.size() ? std::atoll(a[i].c_str()) : 0LL; };
        const std::string& n = call.name;
        if (n == "open" && a.size() >= 2 && unquote(a[0], text)) {
            recorder.opened(text, a[1], call.result);
        } else if (n == "creat" && unquote(a[0], text)) {
            // creat takes no flags; it is by definition an open that creates and truncates, so
            // those flags are supplied here.
            recorder.opened(text, "O_CREAT|O_TRUNC", call.result);
        } else if (n == "openat" && a.size() >= 3 && unquote(a[1], text)) {
            recorder.opened(text, a[2], call.result);
        } else if (n == "close") {
            recorder.descriptors.erase(fd(0));
        } else if ((n == "write" || n == "pwrite64") && a.size() >= 3 && unquote(a[1], text)) {
            // The trace shows the whole buffer passed in, but the call may have written less. If
            // 4096 bytes were asked for and 1000 answered, only the first 1000 are kept.
            text.resize(static_cast<size_t>(call.result));
            recorder.write(fd(0), text, n == "pwrite64" ? number(3) : 0, n == "pwrite64");
        } else if (n == "fsync" || n == "fdatasync") {
            recorder.sync(fd(0));
        } else if (n == "ftruncate") {
            recorder.truncate(fd(0), number(1));
        } else if ((n == "rename" || n == "link") && a.size() >= 2 && unquote(a[0], text) &&
                   unquote(a[1], other)) {
            recorder.rename(text, other, n == "link");
        } else if ((n == "renameat" || n == "renameat2" || n == "linkat") && a.size() >= 4 &&
                   unquote(a[1], text) && unquote(a[3], other)) {
            recorder.rename(text, other, n == "linkat");
        } else if (n == "unlink" && unquote(a[0], text)) {
            recorder.unlink(text);
        } else if (n == "unlinkat" && a.size() >= 2 && unquote(a[1], text)) {
            recorder.unlink(text);
        }
    }
    return true;
}

// The command to pass as the `wrapper` of startChild, which adds the test binary after it. -xx
// prints strings in hex, so any byte survives the text file, and -s raises the length at which
// strace would shorten them, since the written data must be complete to be replayed.
std::vector<std::string> straceRecorder(const std::string& outputFile) {
    return {"strace", "-o", outputFile, "-qq", "-xx", "-s", "16777216", "-e", kTracedCalls};
}

}  // namespace testsupport
