/*
 * Reads the progress back through PrivateUserDefault, tests the values against each other and
 * against the previous check, and appends one line of text per contradiction. noteScreen collects
 * the lock dialogs seen so far; check consults them, so a dialog has to be noted before the check
 * that meets the unlock it explains. check takes the totals first, then walks the stages while
 * adding them up, then compares sums and earlier values, and ends with checkFile. checkFile keeps
 * no state of its own: it sets the live store beside a second, read-only connection to the same
 * file.
 */
#include "ProgressWatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "engine/store/SettingsStore.h"
#include "progress/PrivateUserDefault.h"

namespace monkey {
namespace {

// The arguments travel through C varargs: pass strings as c_str(), never as std::string. A bool is
// promoted to int, which is why %d prints the cleared mark.
template <class... Args>
void report(std::vector<std::string>& problems, const char* format, Args... args) {
    // A longer line, say one with a long path, is cut at 255 characters rather than overflowing.
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    problems.emplace_back(line);
}

}  // namespace

void ProgressWatch::noteScreen(const ScreenView& screen) {
    if (screen.name == "stage lock") lockDialogStages_.insert(screen.dialogStage);
    if (screen.name == "skin lock") {
        // A stage not noted before starts at 0 here. Taking the maximum means that a later dialog
        // can raise the allowance but not lower it.
        int& allowance = videoSkinAllowance_[screen.dialogStage];
        allowance = std::max(allowance, PrivateUserDefault::getMaxUnlockedSkin());
    }
}

void ProgressWatch::check(std::vector<std::string>& problems) {
    Totals totals;
    totals.stages = PrivateUserDefault::getTotalStages();
    totals.clears = PrivateUserDefault::getTotalClearCount();
    totals.plays = PrivateUserDefault::getTotalPlayCount();
    totals.score = PrivateUserDefault::getTotalScore();
    totals.maxSkin = PrivateUserDefault::getMaxUnlockedSkin();
    totals.launches = PrivateUserDefault::getLaunchCount();

    if (totals.stages < kFewestStages)
        report(problems, "%d stages offered, fewer than %d", totals.stages, kFewestStages);
    if (!PrivateUserDefault::getStageUnlocked(1)) report(problems, "stage 1 is locked");
    if (totals.maxSkin < 0 || totals.maxSkin >= kSkinCount)
        report(problems, "highest skin %d", totals.maxSkin);

    int sumClears = 0, sumPlays = 0, highestSkin = 0;
    bool previousCleared = true;
    // With 60 stages offered the walk still reaches 70 + 10 = 80, so a count of stages that is too
    // low does not shorten the checks below.
    const int lastStage = std::max(totals.stages, kFewestStages) + kStagesPastOffered;
    std::map<int, StageRecord> now;
    for (int id = 1; id <= lastStage; ++id) {
        StageRecord r;
        r.unlocked = PrivateUserDefault::getStageUnlocked(id);
        r.cleared = PrivateUserDefault::getStageCleared(id);
        r.clears = PrivateUserDefault::getClearCount(id);
        r.plays = PrivateUserDefault::getPlayCount(id);
        r.unlockedSkin = PrivateUserDefault::getUnlockedSkin(id);
        r.best = PrivateUserDefault::getBestScoreWithStage(id);
        const int currentSkin = PrivateUserDefault::getCurrentSkin(id);

        if (r.unlockedSkin < 0 || r.unlockedSkin >= kSkinCount)
            report(problems, "stage %d: unlocked skin %d outside 0..9", id, r.unlockedSkin);
        // No dialog noted gives 0, which leaves the clear count as the only limit: skin 3 after 2
        // clears is reported, skin 2 is not.
        const auto allowance = videoSkinAllowance_.find(id);
        const int videoSkin = allowance == videoSkinAllowance_.end() ? 0 : allowance->second;
        if (r.unlockedSkin > std::max(r.clears, videoSkin))
            report(problems,
                   "stage %d: skin %d unlocked after %d clears (no video unlock above %d)", id,
                   r.unlockedSkin, r.clears, videoSkin);
        if (currentSkin < 0 || currentSkin > r.unlockedSkin)
            report(problems, "stage %d: chosen skin %d, unlocked up to %d", id, currentSkin,
                   r.unlockedSkin);
        // previousCleared still holds the stage before this one, as it is updated only at the end
        // of the loop body. The stages must therefore be walked in rising order without gaps.
        if (r.unlocked && id > 1 && !previousCleared && lockDialogStages_.count(id) == 0)
            report(problems,
                   "stage %d: playable, but stage %d is not cleared and no lock dialog was shown",
                   id, id - 1);
        // Works both ways: a mark without clears and clears without a mark are each reported.
        if (r.cleared != (r.clears > 0))
            report(problems, "stage %d: cleared mark %d with %d clears", id, r.cleared, r.clears);
        if (r.clears > r.plays)
            report(problems, "stage %d: %d clears in %d finished runs", id, r.clears, r.plays);
        if (r.clears < 0 || r.plays < 0 || r.best < 0)
            report(problems, "stage %d: negative count (clears %d, runs %d, best %d)", id, r.clears,
                   r.plays, r.best);
        if ((r.clears > 0 || r.plays > 0) && !r.unlocked)
            report(problems, "stage %d: played while locked", id);

        // A stage may have no earlier record: if the number offered grows from 70 to 75, the walk
        // goes from 80 to 85, and stages 81 to 85 are compared from the next check on.
        const auto before = last_.find(id);
        if (checkedBefore_ && before != last_.end()) {
            const StageRecord& b = before->second;
            if (b.unlocked && !r.unlocked) report(problems, "stage %d: lost its unlock", id);
            if (b.cleared && !r.cleared) report(problems, "stage %d: lost its cleared mark", id);
            if (r.clears < b.clears)
                report(problems, "stage %d: clears went from %d to %d", id, b.clears, r.clears);
            if (r.plays < b.plays)
                report(problems, "stage %d: runs went from %d to %d", id, b.plays, r.plays);
            if (r.unlockedSkin < b.unlockedSkin)
                report(problems, "stage %d: unlocked skin went from %d to %d", id, b.unlockedSkin,
                       r.unlockedSkin);
            if (r.best < b.best)
                report(problems, "stage %d: best score went from %d to %d", id, b.best, r.best);
        }

        sumClears += r.clears;
        sumPlays += r.plays;
        highestSkin = std::max(highestSkin, r.unlockedSkin);
        previousCleared = r.cleared;
        now[id] = r;
    }
    // The sums cover just the stages walked, so a count stored for a stage past lastStage also
    // shows up as a mismatch here.
    if (sumClears != totals.clears)
        report(problems, "total clears %d, stages add up to %d", totals.clears, sumClears);
    if (sumPlays != totals.plays)
        report(problems, "total runs %d, stages add up to %d", totals.plays, sumPlays);
    if (highestSkin != totals.maxSkin)
        report(problems, "highest skin %d, stages reach %d", totals.maxSkin, highestSkin);

    if (checkedBefore_) {
        const Totals& b = lastTotals_;
        if (totals.stages < b.stages)
            report(problems, "stages offered went from %d to %d", b.stages, totals.stages);
        if (totals.clears < b.clears)
            report(problems, "total clears went from %d to %d", b.clears, totals.clears);
        if (totals.plays < b.plays)
            report(problems, "total runs went from %d to %d", b.plays, totals.plays);
        if (totals.score < b.score)
            report(problems, "total score went from %d to %d", b.score, totals.score);
        if (totals.maxSkin < b.maxSkin)
            report(problems, "highest skin went from %d to %d", b.maxSkin, totals.maxSkin);
        // Unlike the other totals this one may not rise either: one watch expects to stay within a
        // single launch.
        if (totals.launches != b.launches)
            report(problems, "launch count went from %d to %d", b.launches, totals.launches);
    }
    // Replaced even when problems were found, so a drop is reported once and the next check
    // measures from the lower value.
    last_ = std::move(now);
    lastTotals_ = totals;
    checkedBefore_ = true;
    checkFile(problems);
}

void ProgressWatch::checkFile(std::vector<std::string>& problems) {
    const engine::SettingsStore& live = engine::SettingsStore::getInstance();
    const std::string& path = live.getPath();
    if (path.empty()) return;
    // Not a reason to stop: the comparison below goes on and names the values that differ.
    if (live.hasUnsavedChanges()) report(problems, "values wait in memory for %s", path.c_str());
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    // A connection of its own sees only what was committed, and opening read-only does not create
    // a file that is missing.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &rows, nullptr) !=
            SQLITE_OK) {
        // The message belongs to the connection, so it is read before the close. The handle is
        // closed after a failed open too, as SQLite asks.
        report(problems, "%s cannot be read afresh: %s", path.c_str(), sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    std::set<std::string> onDisk;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        if (!key) continue;
        onDisk.insert(key);
        // The default stands in for a key that memory lacks, so such a row shows up as a
        // difference.
        const std::string inMemory = live.getString(key, "<absent>");
        const unsigned char* valueText = sqlite3_column_text(rows, 1);
        // A NULL value yields no text pointer, and a std::string must not be built from one.
        const std::string stored = valueText ? reinterpret_cast<const char*>(valueText) : "";
        // Reals are compared as floats: 0.1f widened to a double and narrowed again is the same
        // float, while its two texts could differ in their digits.
        const bool same =
            sqlite3_column_type(rows, 1) == SQLITE_FLOAT
                ? live.getFloat(key, -1.f) == static_cast<float>(sqlite3_column_double(rows, 1))
                : inMemory == stored;
        if (!same)
            report(problems, "%s: %s in memory, %s on disk", key, inMemory.c_str(), stored.c_str());
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // The other direction: a row missing from the file was not met in the loop above and can only
    // be found from the keys in memory.
    for (const std::string& key : live.getKeys())
        if (onDisk.count(key) == 0) report(problems, "%s: in memory only", key.c_str());
}

}  // namespace monkey
