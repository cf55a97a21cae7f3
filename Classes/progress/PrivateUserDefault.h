// All saved progress and preferences of the player, as static accessors over the engine's
// settings store. Keys are "Twinestep_" plus the item name, or plus the item's format with the
// stage id filled in ("Twinestep_ClearCount_12", "Twinestep_ScoreWithStage12").
//
// A getter answers the item's default when the key is absent and writes nothing. A setter writes
// the value through to the store and flushes it before returning; it answers whether the value
// reached the disk (the store logs a failure and keeps the value for the rest of the run). Nothing
// is cached here: every getter reads the store, which answers from memory.
//
// The counts (launches, runs, clears, total score) merge as counts and the best score, unlocked
// skins and number of stages as highs when the store meets its file late (see
// engine::SettingsStore): a run that began before the file could be read adds to it.
#pragma once

#include <string>

class PrivateUserDefault {
  public:
    PrivateUserDefault() = delete;

    // While one lives, setters only collect their values (and answer true); they reach the disk
    // together, in one write, when the outermost batch ends: all of them or none.
    class WriteBatch {
      public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };

    static std::string getKeyName(const std::string& name);
    // The first "%d" of `format` is replaced by `index` in decimal; the format is never handed to
    // printf, so other '%' characters stay as they are.
    static std::string getKeyName(const std::string& format, int index);

    static bool getValue(const std::string& key, bool defaultValue);
    static int getValue(const std::string& key, int defaultValue);
    static float getValue(const std::string& key, float defaultValue);
    static std::string getValue(const std::string& key, const std::string& defaultValue);
    // Without it a string literal would pick the bool overload.
    static std::string getValue(const std::string& key, const char* defaultValue);

    static bool setValue(const std::string& key, bool value);
    static bool setValue(const std::string& key, int value);
    static bool setValue(const std::string& key, float value);
    static bool setValue(const std::string& key, const std::string& value);
    static bool setValue(const std::string& key, const char* value);

    static bool getInitialLaunch();
    static bool setInitialLaunch(bool value);
    static int getLaunchCount();
    static bool setLaunchCount(int value);
    static bool getSound();
    static bool setSound(bool value);
    static int getTotalScore();
    static bool setTotalScore(int value);
    static int getCurrentStage();
    static bool setCurrentStage(int value);
    static bool getIsPauseInBG();
    static bool setIsPauseInBG(bool value);
    static int getTotalPlayCount();
    static bool setTotalPlayCount(int value);
    static int getTotalClearCount();
    static bool setTotalClearCount(int value);
    static int getMaxUnlockedSkin();
    static bool setMaxUnlockedSkin(int value);
    static int getTotalStages();
    static bool setTotalStages(int value);
    static bool getIsReviewDone();
    static bool setIsReviewDone(bool value);
    static bool getIsTutorialDone();
    static bool setIsTutorialDone(bool value);

    static bool getStageUnlocked(int stageId);
    static bool setStageUnlocked(int stageId, bool value);
    static bool getStageCleared(int stageId);
    static bool setStageCleared(int stageId, bool value);
    static int getBestScoreWithStage(int stageId);
    static bool setBestScoreWithStage(int stageId, int value);
    static int getPlayCount(int stageId);
    static bool setPlayCount(int stageId, int value);
    static int getClearCount(int stageId);
    static bool setClearCount(int stageId, int value);
    static int getUnlockedSkin(int stageId);
    static bool setUnlockedSkin(int stageId, int value);
    static int getCurrentSkin(int stageId);
    static bool setCurrentSkin(int stageId, int value);
    static bool getExistsNewSkin(int stageId);
    static bool setExistsNewSkin(int stageId, bool value);
};
