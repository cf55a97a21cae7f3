/*
 * Turns typed reads and writes of saved items into prefixed string keys on the engine's
 * SettingsStore. A named accessor builds its key, through plainKey for a single item or getKeyName
 * for a per-stage one, and passes it to the getValue or setValue overload chosen by the argument's
 * type. Setters then go through flushed, while getters stop at the store. All access runs through
 * store(), which installs mergeRuleOf before handing out the singleton. Values pass through as
 * they are: range checks, comparisons and additions belong to the caller.
 */
#include "progress/PrivateUserDefault.h"

#include "engine/store/SettingsStore.h"

namespace {

// Part of each stored key, like the names below: changing the text of either leaves values saved
// under the old key unread, and the getters fall back to their defaults.
constexpr char kKeyPrefix[] = "Twinestep_";

// Item names and per-stage formats.
constexpr char kInitialLaunch[] = "InitialLaunch";
constexpr char kLaunchCount[] = "LaunchCount";
constexpr char kSound[] = "Sound";
// In a per-stage format "%d" must come last, because mergeRuleOf recovers the format by replacing
// a key's trailing digits.
constexpr char kStageUnlocked[] = "StageUnlocked_%d";
constexpr char kStageCleared[] = "StageCleared_%d";
constexpr char kScoreWithStage[] = "ScoreWithStage%d";
constexpr char kTotalScore[] = "TotalScore";
constexpr char kCurrentStage[] = "CurrentStage";
constexpr char kIsPauseBG[] = "IsPauseBG";
constexpr char kPlayCount[] = "PlayCount_%d";
constexpr char kTotalPlayCount[] = "TotalPlayCount";
constexpr char kClearCount[] = "ClearCount_%d";
constexpr char kTotalClearCount[] = "TotalClearCount";
constexpr char kUnlockedSkin[] = "UnlockedSkin_%d";
constexpr char kCurrentSkin[] = "CurrentSkin_%d";
constexpr char kMaxUnlockedSkin[] = "MaxUnlockedSkin";
constexpr char kExistsNewSkin[] = "ExistsNewSkin_%d";
constexpr char kTotalStages[] = "TotalStages";
constexpr char kIsReviewDone[] = "IsReviewDone";
constexpr char kIsTutorialDone[] = "IsTutorialDone";

// Equal to SavedRange::kMinTotalStages, so the default already lies inside the range that callers
// clamp to.
constexpr int kDefaultTotalStages = 70;
constexpr int kDefaultCurrentStage = 1;

using MergeRule = engine::SettingsStore::MergeRule;

// The item's name without its stage number ("PlayCount_12" -> "PlayCount_%d").
MergeRule mergeRuleOf(const std::string& key) {
    // sizeof counts the terminating zero, hence the minus one: 10 characters. A key shorter than
    // that fails the compare, so substr never starts past the end.
    const size_t prefix = sizeof kKeyPrefix - 1;
    if (key.compare(0, prefix, kKeyPrefix) != 0) return MergeRule::Latest;
    std::string item = key.substr(prefix);
    // For "ScoreWithStage12" the last non-digit is at 13, so digits is 14 and the item becomes
    // "ScoreWithStage%d". An item without trailing digits gives digits == size and stays whole.
    // One made only of digits gives npos + 1, which wraps to 0, and becomes just "%d", matching no
    // rule.
    const size_t digits = item.find_last_not_of("0123456789") + 1;
    if (digits < item.size()) item.replace(digits, std::string::npos, "%d");
    for (const char* count :
         {kLaunchCount, kTotalScore, kPlayCount, kTotalPlayCount, kClearCount, kTotalClearCount})
        if (item == count) return MergeRule::Advance;
    // Values that should not drop in a merge: a best of 80 in the file outlasts a 50 from the
    // current run.
    for (const char* high : {kScoreWithStage, kUnlockedSkin, kMaxUnlockedSkin, kTotalStages})
        if (item == high) return MergeRule::Highest;
    // Flags and choices such as Sound or CurrentSkin_%d land here, since they may legitimately go
    // back to false or to a lower number. A new count or high needs an entry in the lists above,
    // or it is treated the same way.
    return MergeRule::Latest;
}

engine::SettingsStore& store() {
    // The static's initializer runs once, on first use, even with several threads. It calls
    // getInstance directly, because calling store() here would re-enter its own initialization.
    static const bool rulesSet = [] {
        engine::SettingsStore::getInstance().setMergeRules(mergeRuleOf);
        return true;
    }();
    (void)rulesSet;
    return engine::SettingsStore::getInstance();
}

// Plain keys never change, so each is built once: the game layer reads one every frame.
template <const char* Name>
const std::string& plainKey() {
    // One static per Name, since each template argument makes its own function. Name has to be a
    // named array such as kSound; a string literal cannot be a template argument.
    static const std::string key = PrivateUserDefault::getKeyName(Name);
    return key;
}

// Every change is flushed at once; both steps must succeed for the value to be on disk. A set
// that failed is not retried by the flush straight after: on a busy store that would wait twice.
bool flushed(bool written) {
    return written && store().flush();
}

}  // namespace

PrivateUserDefault::WriteBatch::WriteBatch() {
    // Going through store() means the merge rules are in place even when a batch is the first use
    // of the store.
    store().beginBatch();
}

PrivateUserDefault::WriteBatch::~WriteBatch() {
    store().endBatch();
}

std::string PrivateUserDefault::getKeyName(const std::string& name) {
    return kKeyPrefix + name;
}

// "ClearCount_%d" with 12 finds the placeholder at 11 and gives "Twinestep_ClearCount_12". A
// format without "%d" ignores the index, so every stage would share one key.
std::string PrivateUserDefault::getKeyName(const std::string& format, int index) {
    std::string filled = format;
    size_t placeholder = filled.find("%d");
    if (placeholder != std::string::npos) filled.replace(placeholder, 2, std::to_string(index));
    return kKeyPrefix + filled;
}

// The default's type selects the store's getter, so an item must be read with the type it was
// written with: a literal 0 reads an int, false a bool.
bool PrivateUserDefault::getValue(const std::string& key, bool defaultValue) {
    return store().getBool(key, defaultValue);
}

int PrivateUserDefault::getValue(const std::string& key, int defaultValue) {
    return store().getInt(key, defaultValue);
}

float PrivateUserDefault::getValue(const std::string& key, float defaultValue) {
    return store().getFloat(key, defaultValue);
}

std::string PrivateUserDefault::getValue(const std::string& key, const std::string& defaultValue) {
    return store().getString(key, defaultValue);
}

// Null becomes "" first, as a std::string must not be built from a null pointer.
std::string PrivateUserDefault::getValue(const std::string& key, const char* defaultValue) {
    return store().getString(key, defaultValue ? defaultValue : "");
}

bool PrivateUserDefault::setValue(const std::string& key, bool value) {
    return flushed(store().setBool(key, value));
}

bool PrivateUserDefault::setValue(const std::string& key, int value) {
    return flushed(store().setInt(key, value));
}

bool PrivateUserDefault::setValue(const std::string& key, float value) {
    return flushed(store().setFloat(key, value));
}

bool PrivateUserDefault::setValue(const std::string& key, const std::string& value) {
    return flushed(store().setString(key, value));
}

// Null stores an empty string; the key is not removed.
bool PrivateUserDefault::setValue(const std::string& key, const char* value) {
    return flushed(store().setString(key, value ? value : ""));
}

bool PrivateUserDefault::getInitialLaunch() {
    return getValue(plainKey<kInitialLaunch>(), false);
}
bool PrivateUserDefault::setInitialLaunch(bool value) {
    return setValue(plainKey<kInitialLaunch>(), value);
}

int PrivateUserDefault::getLaunchCount() {
    return getValue(plainKey<kLaunchCount>(), 0);
}
bool PrivateUserDefault::setLaunchCount(int value) {
    return setValue(plainKey<kLaunchCount>(), value);
}

bool PrivateUserDefault::getSound() {
    // Sound counts as on until a false has been stored.
    return getValue(plainKey<kSound>(), true);
}
bool PrivateUserDefault::setSound(bool value) {
    return setValue(plainKey<kSound>(), value);
}

int PrivateUserDefault::getTotalScore() {
    return getValue(plainKey<kTotalScore>(), 0);
}
// Replaces the total instead of adding to it; the caller reads, adds and writes back.
bool PrivateUserDefault::setTotalScore(int value) {
    return setValue(plainKey<kTotalScore>(), value);
}

int PrivateUserDefault::getCurrentStage() {
    return getValue(plainKey<kCurrentStage>(), kDefaultCurrentStage);
}
bool PrivateUserDefault::setCurrentStage(int value) {
    return setValue(plainKey<kCurrentStage>(), value);
}

bool PrivateUserDefault::getIsPauseInBG() {
    return getValue(plainKey<kIsPauseBG>(), false);
}
bool PrivateUserDefault::setIsPauseInBG(bool value) {
    return setValue(plainKey<kIsPauseBG>(), value);
}

int PrivateUserDefault::getTotalPlayCount() {
    return getValue(plainKey<kTotalPlayCount>(), 0);
}
bool PrivateUserDefault::setTotalPlayCount(int value) {
    return setValue(plainKey<kTotalPlayCount>(), value);
}

int PrivateUserDefault::getTotalClearCount() {
    return getValue(plainKey<kTotalClearCount>(), 0);
}
bool PrivateUserDefault::setTotalClearCount(int value) {
    return setValue(plainKey<kTotalClearCount>(), value);
}

// Stored on its own, not derived from the UnlockedSkin_%d items, so a caller raising one has to
// update the other itself.
int PrivateUserDefault::getMaxUnlockedSkin() {
    return getValue(plainKey<kMaxUnlockedSkin>(), 0);
}
bool PrivateUserDefault::setMaxUnlockedSkin(int value) {
    return setValue(plainKey<kMaxUnlockedSkin>(), value);
}

int PrivateUserDefault::getTotalStages() {
    return getValue(plainKey<kTotalStages>(), kDefaultTotalStages);
}
bool PrivateUserDefault::setTotalStages(int value) {
    return setValue(plainKey<kTotalStages>(), value);
}

bool PrivateUserDefault::getIsReviewDone() {
    return getValue(plainKey<kIsReviewDone>(), false);
}
bool PrivateUserDefault::setIsReviewDone(bool value) {
    return setValue(plainKey<kIsReviewDone>(), value);
}

bool PrivateUserDefault::getIsTutorialDone() {
    return getValue(plainKey<kIsTutorialDone>(), false);
}
bool PrivateUserDefault::setIsTutorialDone(bool value) {
    return setValue(plainKey<kIsTutorialDone>(), value);
}

// False for any stage with nothing stored, stage 1 included.
bool PrivateUserDefault::getStageUnlocked(int stageId) {
    return getValue(getKeyName(kStageUnlocked, stageId), false);
}
bool PrivateUserDefault::setStageUnlocked(int stageId, bool value) {
    return setValue(getKeyName(kStageUnlocked, stageId), value);
}

bool PrivateUserDefault::getStageCleared(int stageId) {
    return getValue(getKeyName(kStageCleared, stageId), false);
}
bool PrivateUserDefault::setStageCleared(int stageId, bool value) {
    return setValue(getKeyName(kStageCleared, stageId), value);
}

int PrivateUserDefault::getBestScoreWithStage(int stageId) {
    return getValue(getKeyName(kScoreWithStage, stageId), 0);
}
// Overwrites without comparing, so the caller must first check that the score beats the saved one.
bool PrivateUserDefault::setBestScoreWithStage(int stageId, int value) {
    return setValue(getKeyName(kScoreWithStage, stageId), value);
}

int PrivateUserDefault::getPlayCount(int stageId) {
    return getValue(getKeyName(kPlayCount, stageId), 0);
}
bool PrivateUserDefault::setPlayCount(int stageId, int value) {
    return setValue(getKeyName(kPlayCount, stageId), value);
}

int PrivateUserDefault::getClearCount(int stageId) {
    return getValue(getKeyName(kClearCount, stageId), 0);
}
bool PrivateUserDefault::setClearCount(int stageId, int value) {
    return setValue(getKeyName(kClearCount, stageId), value);
}

// One number per stage rather than a flag per skin; absent reads as 0, the lowest skin id.
int PrivateUserDefault::getUnlockedSkin(int stageId) {
    return getValue(getKeyName(kUnlockedSkin, stageId), 0);
}
bool PrivateUserDefault::setUnlockedSkin(int stageId, int value) {
    return setValue(getKeyName(kUnlockedSkin, stageId), value);
}

int PrivateUserDefault::getCurrentSkin(int stageId) {
    return getValue(getKeyName(kCurrentSkin, stageId), 0);
}
bool PrivateUserDefault::setCurrentSkin(int stageId, int value) {
    return setValue(getKeyName(kCurrentSkin, stageId), value);
}

bool PrivateUserDefault::getExistsNewSkin(int stageId) {
    return getValue(getKeyName(kExistsNewSkin, stageId), false);
}
bool PrivateUserDefault::setExistsNewSkin(int stageId, bool value) {
    return setValue(getKeyName(kExistsNewSkin, stageId), value);
}
