// The rules for what a finished run leaves in the saved progress and reports to the host: the
// best score, clears, the next stage, skins, play counts, the total score, the ending status the
// result layer picks its prompt from, and the leaderboard scores and achievements. Every stored
// number read here passes through SavedRange first, and every counter saturates.
//
// A run ends in two steps: recordEnd when it ends (a death or a clear; a revived run ends
// again), recordFinish once, just before its result is shown. Each step's keys land in one write;
// a caller that holds a PrivateUserDefault::WriteBatch across both makes them one write.
#pragma once

#include "progress/RunReports.h"

// What the scene knows of a run when it ends.
struct RunResult {
    int stageId = 0;
    int score = 0;
    bool success = false;
};

// What the end of a run changed that the result must show.
struct RunEnd {
    bool isBest = false;
    bool isNewSkin = false;
};

class RunBookkeeping {
  public:
    // The result layer's prompts are picked from these.
    enum EndingStatus { kOrdinaryRun = 0, kGoodRun = 1, kWeakRun = 2, kAskForReview = 3 };

    explicit RunBookkeeping(RunReports& reports) : reports(reports) {}

    // The new best, and for a clear its record and rewards.
    RunEnd recordEnd(const RunResult& run);
    // The run counted, its reports sent; answers the ending status. `isBest` is whether any end
    // of this run beat the best.
    int recordFinish(const RunResult& run, bool isBest);

    // The steps of the two above, in their order.
    // True (and saved) when `score` beats the stage's saved best; a tie is not a new best.
    bool saveBestScore(int stageId, int score);
    void setStageCleared(int stageId);
    void unlockNextStage(int stageId);
    // The stage's next skin once its clears have earned it, chosen and marked new.
    bool unlockNextSkin(int stageId);
    void unlockSkin(int stageId, int skinId);
    void updatePlayCount(int stageId);
    void updateTotalScore(int runScore);
    void beforeDisplayEndingLayer(const RunResult& run);
    // Reads the total play count, so it goes after updatePlayCount; may store "review offered".
    int checkEndingStatus(int score, bool isBest);

    // The skin selector's choice: false, with a log line, for a skin the stage has not unlocked.
    bool chooseSkin(int stageId, int skinId);
    // The skin lock dialog: every skin up to "MaxUnlockedSkin" becomes usable in the stage; false,
    // with a log line, when `skinId` is already usable there or no stage has it yet.
    bool unlockSkinsEarnedElsewhere(int stageId, int skinId);

    static int getSavedBestScore(int stageId);
    static int getUnlockedSkin(int stageId);
    static int getCurrentSkin(int stageId);
    static void setCurrentSkin(int stageId, int skinId);
    static int getMaxUnlockedSkin();
    static int getStageClearsCount(int stageId);
    static int getTotalClearsCount();
    static int getTotalPlayCount();
    static int getTotalScore();
    static bool getIsReviewDone();
    static void setIsReviewDone();

    void reportScore(int board, int value);
    void reportAchievement(int kind, int level);
    void reportScoreWithStage(int stageId);
    void reportScoreWithClearCount(int totalClears);
    void reportScoreWithTotalScore(int totalScore);
    // Each answers whether it reported.
    bool checkAchievementWithStage(int stageId);
    bool checkAchievementWithSkin(int skinId);
    bool checkAchievementWithPlayCount(int totalPlays);
    bool checkAchievementWithClearCount(int totalClears);
    bool checkAchievementWithTotalScore(int totalScore);

  private:
    RunReports& reports;
};
