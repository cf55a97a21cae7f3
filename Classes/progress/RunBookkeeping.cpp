/*
 * Applies the game's progress rules to a finished run: it reads saved numbers through SavedRange,
 * writes new ones through PrivateUserDefault and sends scores and achievements to the reports
 * object. recordEnd handles the best score, clears and unlocks; recordFinish handles play counts
 * and the total score, then picks the ending code. recordFinish needs the best-score flag passed
 * in, because once recordEnd has saved a new best the comparison can no longer show it. Within
 * both, counters are raised before the checks that read them.
 */
#include "progress/RunBookkeeping.h"

#include <cstddef>

#include "GameConstants.h"
#include "engine/Log.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"

namespace {

constexpr int kBoardStage = 0;
constexpr int kBoardClearCount = 1;
constexpr int kBoardTotalScore = 2;
constexpr int kAchievementStage = 1;
constexpr int kAchievementSkin = 2;
constexpr int kAchievementPlayCount = 3;
constexpr int kAchievementClearCount = 4;
constexpr int kAchievementTotalScore = 5;
// An entry's place, counted from 1, is the level reported, so stage 100 gives level 10, and an
// insertion would renumber the levels after it.
constexpr int kStageThresholds[] = {1, 5, 10, 20, 30, 40, 50, 60, 70, 100};
constexpr int kPlayCountThresholds[] = {10, 50, 100};
constexpr int kClearCountThresholds[] = {10, 50, 100};
// Must stay ascending, as checkAchievementWithTotalScore scans from the top down.
constexpr int kTotalScoreThresholds[] = {100, 200, 500, 1000};

// The two Above limits are exclusive and UpTo is inclusive: 25 points make a good run, the fifth
// play may bring the review request, and 4 points are still weak.
constexpr int kGoodRunScoreAbove = 24;
constexpr int kReviewAfterPlaysAbove = 4;
constexpr int kWeakRunScoreUpTo = 4;

// The level (position from 1) of the first threshold equal to the value, or 0.
template <size_t N>
int levelOfEqualThreshold(const int (&thresholds)[N], int value) {
    for (size_t i = 0; i < N; ++i) {
        // With {10, 50, 100}, 50 gives level 2 and 51 gives 0, so a count that rises by one
        // reports a level when it is reached and not again on the next run.
        if (thresholds[i] == value) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

RunEnd RunBookkeeping::recordEnd(const RunResult& run) {
    PrivateUserDefault::WriteBatch batch;
    RunEnd end;
    end.isBest = saveBestScore(run.stageId, run.score);
    if (run.success) {
        // Must come first: unlockNextSkin and the clear-count report both read the counts raised
        // here.
        setStageCleared(run.stageId);
        unlockNextStage(run.stageId);
        end.isNewSkin = unlockNextSkin(run.stageId);
        reportScoreWithClearCount(getTotalClearsCount());
    }
    return end;
}

int RunBookkeeping::recordFinish(const RunResult& run, bool isBest) {
    PrivateUserDefault::WriteBatch batch;
    beforeDisplayEndingLayer(run);
    return checkEndingStatus(run.score, isBest);
}

bool RunBookkeeping::saveBestScore(int stageId, int score) {
    // A tie is not a new best.
    if (score <= getSavedBestScore(stageId)) return false;
    PrivateUserDefault::setBestScoreWithStage(stageId, score);
    return true;
}

void RunBookkeeping::setStageCleared(int stageId) {
    // The flag is written only while unset, but both counts below go up on repeated clears too.
    if (!PrivateUserDefault::getStageCleared(stageId))
        PrivateUserDefault::setStageCleared(stageId, true);
    PrivateUserDefault::setClearCount(stageId,
                                      SavedRange::saturatingAdd(getStageClearsCount(stageId), 1));
    const int total = SavedRange::saturatingAdd(getTotalClearsCount(), 1);
    PrivateUserDefault::setTotalClearCount(total);
    engine::log("total clear count %d", total);
}

void RunBookkeeping::unlockNextStage(int stageId) {
    // The list of stages ends there; past it there is nothing to unlock (nor an id to make).
    if (stageId >= SavedRange::kLastStageId) return;
    if (!PrivateUserDefault::getStageUnlocked(stageId + 1))
        PrivateUserDefault::setStageUnlocked(stageId + 1, true);
}

bool RunBookkeeping::unlockNextSkin(int stageId) {
    // One skin at most per clear, and a skin needs as many clears of this stage as its id. With
    // skin 2 unlocked and 3 clears, next is 3 and passes the clears test; with skin 3 unlocked and
    // 3 clears, next is 4 and is refused.
    const int next = getUnlockedSkin(stageId) + 1;
    if (next > kRainbowSkinId || next > getStageClearsCount(stageId)) return false;
    engine::log("stage %d: %d skin is unlocked.", stageId, next);
    unlockSkin(stageId, next);
    setCurrentSkin(stageId, next);
    PrivateUserDefault::setExistsNewSkin(stageId, true);
    checkAchievementWithSkin(next);
    return true;
}

void RunBookkeeping::unlockSkin(int stageId, int skinId) {
    // Ignoring lower or equal ids keeps the stage's number from falling; the maximum over all
    // stages is raised along with it.
    if (skinId <= getUnlockedSkin(stageId)) return;
    PrivateUserDefault::setUnlockedSkin(stageId, skinId);
    if (skinId > getMaxUnlockedSkin()) PrivateUserDefault::setMaxUnlockedSkin(skinId);
}

void RunBookkeeping::updatePlayCount(int stageId) {
    const int plays =
        SavedRange::count(PrivateUserDefault::getPlayCount(stageId), "PlayCount_%d", stageId);
    PrivateUserDefault::setPlayCount(stageId, SavedRange::saturatingAdd(plays, 1));
    PrivateUserDefault::setTotalPlayCount(SavedRange::saturatingAdd(getTotalPlayCount(), 1));
}

void RunBookkeeping::updateTotalScore(int runScore) {
    const int total = SavedRange::saturatingAdd(getTotalScore(), runScore);
    PrivateUserDefault::setTotalScore(total);
    engine::log("total score : %d", total);
}

// The play count and total score are saved before they are reported, so the reports include this
// run. Failed runs count in both; the stage board is for successes only.
void RunBookkeeping::beforeDisplayEndingLayer(const RunResult& run) {
    updatePlayCount(run.stageId);
    checkAchievementWithPlayCount(getTotalPlayCount());
    updateTotalScore(run.score);
    reportScoreWithTotalScore(getTotalScore());
    if (run.success) reportScoreWithStage(run.stageId);
}

int RunBookkeeping::checkEndingStatus(int score, bool isBest) {
    // A good run wins over the review request, which then waits for a later run that is neither a
    // best nor above 24.
    if (isBest || score > kGoodRunScoreAbove) return kGoodRun;
    if (getTotalPlayCount() > kReviewAfterPlaysAbove && !getIsReviewDone()) {
        // Marked when the request is chosen, whatever the player then does, so later runs do not
        // choose it again.
        setIsReviewDone();
        return kAskForReview;
    }
    return score > kWeakRunScoreUpTo ? kOrdinaryRun : kWeakRun;
}

bool RunBookkeeping::chooseSkin(int stageId, int skinId) {
    // Together with the negative check below, this accepts ids from 0 to the stage's unlocked
    // number.
    if (skinId > getUnlockedSkin(stageId)) {
        engine::log("something wrong: skin %d has not been unlocked yet in stage %d", skinId,
                    stageId);
        return false;
    }
    if (skinId < 0) {
        engine::log("something wrong: skin %d does not exist", skinId);
        return false;
    }
    setCurrentSkin(stageId, skinId);
    return true;
}

bool RunBookkeeping::unlockSkinsEarnedElsewhere(int stageId, int skinId) {
    const int unlocked = getUnlockedSkin(stageId);
    if (skinId <= unlocked) {
        engine::log("something wrong: skin %d has been already unlocked in stage %d", skinId,
                    stageId);
        return false;
    }
    const int maxUnlocked = getMaxUnlockedSkin();
    if (skinId > maxUnlocked) {
        engine::log("something wrong: skin %d has not been unlocked yet in any stages", skinId);
        return false;
    }
    // Goes up to the maximum of all stages, not just to skinId: with 1 unlocked here, a maximum of
    // 4 and skin 3 asked for, skins 2, 3 and 4 are unlocked. The current skin stays as it was.
    for (int skin = unlocked + 1; skin <= maxUnlocked; ++skin) unlockSkin(stageId, skin);
    return true;
}

int RunBookkeeping::getSavedBestScore(int stageId) {
    return SavedRange::score(PrivateUserDefault::getBestScoreWithStage(stageId), "ScoreWithStage%d",
                             stageId);
}
int RunBookkeeping::getUnlockedSkin(int stageId) {
    return SavedRange::skin(PrivateUserDefault::getUnlockedSkin(stageId), "UnlockedSkin_%d",
                            stageId);
}
int RunBookkeeping::getCurrentSkin(int stageId) {
    return SavedRange::skin(PrivateUserDefault::getCurrentSkin(stageId), "CurrentSkin_%d", stageId);
}
void RunBookkeeping::setCurrentSkin(int stageId, int skinId) {
    PrivateUserDefault::setCurrentSkin(stageId, skinId);
}
int RunBookkeeping::getMaxUnlockedSkin() {
    return SavedRange::skin(PrivateUserDefault::getMaxUnlockedSkin(), "MaxUnlockedSkin");
}
int RunBookkeeping::getStageClearsCount(int stageId) {
    return SavedRange::count(PrivateUserDefault::getClearCount(stageId), "ClearCount_%d", stageId);
}
int RunBookkeeping::getTotalClearsCount() {
    return SavedRange::count(PrivateUserDefault::getTotalClearCount(), "TotalClearCount");
}
int RunBookkeeping::getTotalPlayCount() {
    return SavedRange::count(PrivateUserDefault::getTotalPlayCount(), "TotalPlayCount");
}
int RunBookkeeping::getTotalScore() {
    return SavedRange::score(PrivateUserDefault::getTotalScore(), "TotalScore");
}
bool RunBookkeeping::getIsReviewDone() {
    return PrivateUserDefault::getIsReviewDone();
}
void RunBookkeeping::setIsReviewDone() {
    PrivateUserDefault::setIsReviewDone(true);
}

void RunBookkeeping::reportScore(int board, int value) {
    engine::log("reportScore : %d, %d", board, value);
    reports.reportScore(board, value);
}

void RunBookkeeping::reportAchievement(int kind, int level) {
    engine::log("achievement : %d, %d", kind, level);
    reports.reportAchievement(kind, level);
}

void RunBookkeeping::reportScoreWithStage(int stageId) {
    reportScore(kBoardStage, stageId);
    checkAchievementWithStage(stageId);
}

void RunBookkeeping::reportScoreWithClearCount(int totalClears) {
    reportScore(kBoardClearCount, totalClears);
    checkAchievementWithClearCount(totalClears);
}

void RunBookkeeping::reportScoreWithTotalScore(int totalScore) {
    reportScore(kBoardTotalScore, totalScore);
    checkAchievementWithTotalScore(totalScore);
}

bool RunBookkeeping::checkAchievementWithStage(int stageId) {
    const int level = levelOfEqualThreshold(kStageThresholds, stageId);
    if (level == 0) return false;
    reportAchievement(kAchievementStage, level);
    return true;
}

bool RunBookkeeping::checkAchievementWithSkin(int skinId) {
    // The skin id itself is the level; skin 0 earns nothing.
    if (skinId < 1 || skinId > kRainbowSkinId) return false;
    reportAchievement(kAchievementSkin, skinId);
    return true;
}

bool RunBookkeeping::checkAchievementWithPlayCount(int totalPlays) {
    const int level = levelOfEqualThreshold(kPlayCountThresholds, totalPlays);
    if (level == 0) return false;
    reportAchievement(kAchievementPlayCount, level);
    return true;
}

bool RunBookkeeping::checkAchievementWithClearCount(int totalClears) {
    const int level = levelOfEqualThreshold(kClearCountThresholds, totalClears);
    if (level == 0) return false;
    reportAchievement(kAchievementClearCount, level);
    return true;
}

bool RunBookkeeping::checkAchievementWithTotalScore(int totalScore) {
    constexpr int count =
        static_cast<int>(sizeof kTotalScoreThresholds / sizeof kTotalScoreThresholds[0]);
    // A run can add several points and jump over a threshold, so this looks for the highest one
    // reached instead of an equal one: 480 stops at index 1 and reports level 2, and a total under
    // 100 reports nothing. A level already reached is reported again after later runs.
    for (int i = count - 1; i >= 0; --i) {
        if (kTotalScoreThresholds[i] <= totalScore) {
            reportAchievement(kAchievementTotalScore, i + 1);
            return true;
        }
    }
    return false;
}
