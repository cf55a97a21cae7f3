/*
 * Walks a recorded session once, operation by operation, and before each step builds the folders a
 * crash at that point could leave. Two models run side by side: the files and entries as the
 * running program sees them, and the durable ones as of the last syncs. Operations not yet synced
 * wait in two lists of indexes into the log. A state is the durable model with a chosen part of
 * those lists replayed on top, in log order. Data and entries are synced apart, so a file's
 * content can be durable while its name is not.
 */
#include "support/CrashStates.h"

#include <unordered_set>

namespace testsupport {
namespace {

constexpr long long kSector = 512;

using Op = FileOp;
using Kind = FileOp::Kind;

// Replays one name change on a map of entries. A Rename or Link whose source is absent does
// nothing: in a chosen subset the Create that made the source may not have landed.
void applyEntry(const Op& op, std::map<std::string, int>& entries) {
    switch (op.kind) {
        case Kind::Create:
            entries[op.name] = op.inode;
            break;
        case Kind::Rename:
        case Kind::Link: {
            auto from = entries.find(op.name);
            if (from == entries.end()) break;
            // Copied out first, because erasing the entry invalidates the iterator.
            const int inode = from->second;
            if (op.kind == Kind::Rename) entries.erase(from);
            entries[op.to] = inode;
            break;
        }
        case Kind::Unlink:
            entries.erase(op.name);
            break;
        default:
            break;
    }
}

// Applies a write or truncation; a torn write lands only its first `sectors` pieces (cut at the
// file's 512-byte sector boundaries), 0 for all of it.
void applyData(const Op& op, std::string& content, int sectors = 0) {
    if (op.kind == Kind::Truncate) {
        // For a truncation the offset is the new size; growing the file fills it with zero bytes.
        content.resize(static_cast<size_t>(op.offset));
        return;
    }
    long long end = op.offset + static_cast<long long>(op.data.size());
    if (sectors > 0) {
        // Pieces are counted from the sector the write begins in, not from its first byte. A write
        // at offset 1000 with one sector landed is cut at (1 + 1) * 512 = 1024, so 24 bytes of it
        // arrive.
        long long cut = (op.offset / kSector + sectors) * kSector;
        if (cut < end) end = cut;
    }
    if (end <= op.offset) return;
    // A write may land without the earlier ones that would have filled the file up to its offset;
    // the gap then reads as zero bytes.
    if (static_cast<long long>(content.size()) < end) content.resize(static_cast<size_t>(end));
    content.replace(static_cast<size_t>(op.offset), static_cast<size_t>(end - op.offset), op.data,
                    0, static_cast<size_t>(end - op.offset));
}

// The number of sectors a write touches, 0 for anything that cannot tear. 20 bytes at offset 500
// end at byte 519, so they touch sectors 0 and 1 and count as 2.
int sectorsOf(const Op& op) {
    if (op.kind != Kind::Write || op.data.empty()) return 0;
    const long long last = op.offset + static_cast<long long>(op.data.size()) - 1;
    return static_cast<int>(last / kSector - op.offset / kSector + 1);
}

// The size and the zero bytes between the fields keep a name from running into a content, so that
// moving bytes from one file to the next changes the hashed text.
uint64_t fingerprint(const FolderState& files) {
    std::string all;
    for (const auto& file : files) {
        all += file.first;
        all += '\0';
        all += std::to_string(file.second.size());
        all += '\0';
        all += file.second;
    }
    return std::hash<std::string>()(all);
}

}  // namespace

size_t forEachCrashState(const FileOpLog& log, const CrashStateOptions& options,
                         const std::function<void(const CrashState&)>& visit) {
    std::vector<std::string> current = log.initialContent;
    // Files created during the session have no initial content and start out empty, each at the
    // index of its inode.
    current.resize(static_cast<size_t>(log.inodes));
    std::vector<std::string> durable = current;
    std::map<std::string, int> entries = log.initialEntries, durableEntries = entries;
    std::vector<size_t> pendingData, pendingEntries;  // operations since the last sync
    std::unordered_set<uint64_t> seen;
    std::mt19937 random(options.seed);
    size_t built = 0;

    // One state: the chosen pending data operations (`torn`: the index in pendingData of a write
    // that lands torn, with `sectors` of it) and the chosen pending entry changes.
    auto emit = [&](size_t cut, const std::vector<bool>& data, const std::vector<bool>& entry,
                    long torn, int sectors, const std::string& how) {
        std::map<std::string, int> folder = durableEntries;
        for (size_t e = 0; e < pendingEntries.size(); ++e)
            if (entry[e]) applyEntry(log.ops[pendingEntries[e]], folder);
        std::map<int, std::string> contents;
        // Contents are held per inode, so two names linked to one file both show its replayed
        // writes.
        for (const auto& name : folder) contents.emplace(name.second, durable[name.second]);
        for (size_t d = 0; d < pendingData.size(); ++d) {
            if (!data[d]) continue;
            const Op& op = log.ops[pendingData[d]];
            auto content = contents.find(op.inode);
            // No name in this state leads to the inode, so its data could not be seen.
            if (content == contents.end()) continue;
            applyData(op, content->second, static_cast<long>(d) == torn ? sectors : 0);
        }
        CrashState state;
        state.cut = cut;
        state.how = how;
        for (const auto& name : folder) state.files[name.first] = contents[name.second];
        // Counted before the duplicate check, so the answer can be larger than the number of
        // visits.
        ++built;
        if (seen.insert(fingerprint(state.files)).second) visit(state);
    };

    // The cut at i has operations 0 to i - 1 behind it; the last round, at i == ops.size(), is the
    // cut after the whole session.
    for (size_t i = 0; i <= log.ops.size(); ++i) {
        // A marker changes nothing on the disk, so the cut after it would only repeat the one
        // before.
        if (i == 0 || log.ops[i - 1].kind != Kind::Marker) {
            const size_t nd = pendingData.size(), ne = pendingEntries.size();
            const std::vector<bool> noData(nd, false), allData(nd, true);
            const std::vector<bool> noEntries(ne, false), allEntries(ne, true);
            emit(i, noData, noEntries, -1, 0, "synced only");
            emit(i, allData, allEntries, -1, 0, "everything written (a kill)");
            emit(i, allData, noEntries, -1, 0, "every write, no unsynced entry");
            emit(i, noData, allEntries, -1, 0, "no unsynced write, every entry");
            // About half of the write lands: 2 sectors of 5, for example. A pending truncation at
            // the end counts 0 sectors and is passed over.
            if (nd > 0 && sectorsOf(log.ops[pendingData[nd - 1]]) > 1)
                emit(i, allData, allEntries, static_cast<long>(nd - 1),
                     sectorsOf(log.ops[pendingData[nd - 1]]) / 2, "the last write torn");
            if (nd + ne <= static_cast<size_t>(options.everySubsetUpTo)) {
                // The low nd bits choose data operations and the next ne bits choose entries. With
                // two writes and one entry pending there are 8 subsets, and subset 5 (binary 101)
                // takes the first write and the entry.
                for (unsigned long subset = 0; subset < (1UL << (nd + ne)); ++subset) {
                    std::vector<bool> data(nd), entry(ne);
                    for (size_t d = 0; d < nd; ++d) data[d] = (subset >> d) & 1;
                    for (size_t e = 0; e < ne; ++e) entry[e] = (subset >> (nd + e)) & 1;
                    emit(i, data, entry, -1, 0, "subset " + std::to_string(subset));
                }
            }
            for (int r = 0; r < options.randomPerCut && (nd > 0 || ne > 0); ++r) {
                // The odds are drawn anew for each sample, so some samples keep few of the changes
                // and others nearly all.
                std::bernoulli_distribution coin(
                    std::uniform_real_distribution<>(0.1, 0.9)(random));
                std::vector<bool> data(nd), entry(ne);
                long torn = -1;
                int sectors = 0;
                std::string how = "writes";
                for (size_t d = 0; d < nd; ++d) {
                    data[d] = coin(random);
                    if (data[d]) how += " " + std::to_string(pendingData[d]);
                }
                how += ", entries";
                for (size_t e = 0; e < ne; ++e) {
                    entry[e] = coin(random);
                    if (entry[e]) how += " " + std::to_string(pendingEntries[e]);
                }
                // Only the last chosen operation may tear, so the search from the end stops at the
                // first one chosen, torn or not.
                for (size_t d = nd; d-- > 0;) {
                    if (!data[d]) continue;
                    const int pieces = sectorsOf(log.ops[pendingData[d]]);
                    if (pieces > 1 && coin(random)) {
                        torn = static_cast<long>(d);
                        // At least one sector lands and at least one is lost; otherwise this would
                        // be the plain subset again.
                        sectors = std::uniform_int_distribution<>(1, pieces - 1)(random);
                        how += ", " + std::to_string(pendingData[d]) + " torn after " +
                               std::to_string(sectors) + " sectors";
                    }
                    break;
                }
                emit(i, data, entry, torn, sectors, how);
            }
        }
        if (i == log.ops.size()) break;
        const Op& op = log.ops[i];
        switch (op.kind) {
            case Kind::Write:
            case Kind::Truncate:
                applyData(op, current[static_cast<size_t>(op.inode)]);
                pendingData.push_back(i);
                break;
            case Kind::SyncFile: {
                bool dropped = options.dropFileSyncs;
                if (dropped && !options.onlySyncsOf.empty()) {
                    // The name is looked up as it stands at the moment of the sync. A file synced
                    // under a temporary name and renamed later matches the temporary name, not the
                    // final one.
                    auto named = entries.find(options.onlySyncsOf);
                    dropped = named != entries.end() && named->second == op.inode;
                }
                // The writes stay pending, so later cuts can still lose them.
                if (dropped) break;
                // Makes the content durable but not the name: a Create still in pendingEntries can
                // be lost after this.
                durable[static_cast<size_t>(op.inode)] = current[static_cast<size_t>(op.inode)];
                // Writes to other files keep their place and order, which the replay in emit
                // depends on.
                std::vector<size_t> kept;
                for (size_t d : pendingData)
                    if (log.ops[d].inode != op.inode) kept.push_back(d);
                pendingData.swap(kept);
                break;
            }
            case Kind::Create:
            case Kind::Rename:
            case Kind::Link:
            case Kind::Unlink:
                applyEntry(op, entries);
                pendingEntries.push_back(i);
                break;
            case Kind::SyncFolder:
                if (options.dropFolderSyncs) break;
                // Covers every name change so far but no content; unsynced writes remain pending.
                durableEntries = entries;
                pendingEntries.clear();
                break;
            case Kind::Marker:
                break;
        }
    }
    return built;
}

}  // namespace testsupport
