// GameScene: points, the start message, the progress saved at the end of a run, skins, and the
// leaderboard and achievement reports.
#include <cstdio>
#include <string>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"

using engine::RefPtr;
using PlatformExt::NativeInterface;

namespace {

constexpr int kNarrowLabelFromScore = 100;
constexpr float kScoreEffectGrowth = 1.2f;
constexpr float kScoreEffectHalf = 0.15f;
constexpr int kScoreEffectActionTag = 31;
constexpr engine::Color3B kNewBestColor(127, 127, 127);
constexpr engine::Color3B kRainbowGoalColor(255, 0, 0);

constexpr int kMessageFontSize = 24;
constexpr uint8_t kMessageOpacity = 229;
constexpr float kMessageFade = 0.15f;
constexpr float kMessageHoldAlone = 1.6f;
constexpr float kMessageHoldTarget = 1.0f;
constexpr float kMessageGap = 0.05f;
constexpr float kMessageHoldBest = 0.6f;

constexpr int kBoardStage = 0;
constexpr int kBoardClearCount = 1;
constexpr int kBoardTotalScore = 2;
constexpr int kAchievementStage = 1;
constexpr int kAchievementSkin = 2;
constexpr int kAchievementPlayCount = 3;
constexpr int kAchievementClearCount = 4;
constexpr int kAchievementTotalScore = 5;
constexpr int kStageThresholds[] = {1, 5, 10, 20, 30, 40, 50, 60, 70, 100};
constexpr int kPlayCountThresholds[] = {10, 50, 100};
constexpr int kClearCountThresholds[] = {10, 50, 100};
constexpr int kTotalScoreThresholds[] = {100, 200, 500, 1000};

constexpr int kGoodRunScoreAbove = 24;
constexpr int kReviewAfterPlaysAbove = 4;
constexpr int kWeakRunScoreUpTo = 4;

std::string formatInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The level (position from 1) of the first threshold equal to the value, or 0.
template <size_t N>
int levelOfEqualThreshold(const int (&thresholds)[N], int value) {
    for (size_t i = 0; i < N; ++i) {
        if (thresholds[i] == value) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

void GameScene::updateScore() {
    CommonFunction::myEffectPlayWithFile("coin03.mp3");
    const int oldScore = score;
    score += 1;

    if (engine::Label* label = scoreLabel()) {
        label->setString(formatInt("%d", score));
        engine::log("score is %d", score);
        if (!label->isVisible()) label->setVisible(true);
    }
    keepScoreLabelNarrow();
    updateGoalGauge(score);
    updateGoalAndBestLines(oldScore);
}

void GameScene::updateGoalAndBestLines(int oldScore) {
    GameLayer* game = gameLayer();
    const int target = stageData.score;
    bool goalLineShown = false;
    if (score >= target) {
        if (!isClearScheduled) {
            isClearScheduled = true;
            runAfter(kClearDelay, [this] { clearGame(); });
        }
        showScoreEffect(hasSkinColors(skinColorId) ? skinAccentColors[skinColorId]
                                                   : kRainbowGoalColor);
        if (game) game->hideGoalLine();
    } else if (oldScore < target && score == target - 1) {
        showGoalLine();
        goalLineShown = true;
    }

    if (score >= target || bestScore <= 0) return;
    if (!goalLineShown && score + 1 == bestScore) {
        if (game) game->showBestLine();
    } else if (score == bestScore) {
        CommonFunction::myEffectPlayWithFile("SE_Best.wav");
        if (game) game->hideBestLine();
    } else if (score - 1 == bestScore) {
        showScoreEffect(kNewBestColor);
    }
}

void GameScene::keepScoreLabelNarrow() {
    engine::Label* label = scoreLabel();
    if (!label || score < kNarrowLabelFromScore) return;
    const float onScreenWidth = label->getContentSize().width * scoreLabelScale;
    const float halfScreen = screenSize.width / 2.f;
    if (onScreenWidth <= halfScreen) return;
    // Shrinks from the current scale, so a label already narrowed is not blown up again.
    scoreLabelScale *= halfScreen / onScreenWidth;
    if (!label->getActionByTag(kScoreEffectActionTag)) label->setScale(scoreLabelScale);
}

void GameScene::addScore(int amount, int) {
    score += amount;
    if (engine::Label* label = scoreLabel()) label->setString(formatInt("%d", score));
}

void GameScene::showGoalLine() {
    if (GameLayer* game = gameLayer()) game->showGoalLine();
}

void GameScene::updateGoalGauge(int currentScore) {
    const int target = stageData.score;
    if (target <= 0 || currentScore > target) return;
    engine::ProgressTimer* gauge = goalGauge();
    if (!gauge) return;
    const float fraction = static_cast<float>(currentScore) / static_cast<float>(target);
    gauge->setPercentage(static_cast<float>(static_cast<int>(fraction * 100.f)));
}

void GameScene::showScoreEffect(const engine::Color3B& color) {
    engine::Label* label = scoreLabel();
    if (!label) return;
    // A new effect replaces a running one, from the label's resting scale.
    label->stopActionByTag(kScoreEffectActionTag);
    label->setScale(scoreLabelScale);
    label->setColor(color);
    engine::Label* target = label;
    RefPtr<engine::Action> effect = engine::Sequence::create({
        engine::ScaleTo::create(kScoreEffectHalf, kScoreEffectGrowth * scoreLabelScale),
        engine::ScaleTo::create(kScoreEffectHalf, scoreLabelScale),
        engine::CallFunc::create([target] { target->setColor(engine::Color3B::white()); }),
    });
    effect->setTag(kScoreEffectActionTag);
    label->runAction(effect);
}

void GameScene::showMessage() {
    const int target = stageData.score;
    const int savedBest = SavedRange::score(PrivateUserDefault::getBestScoreWithStage(stageId),
                                            "ScoreWithStage%d", stageId);
    const std::string targetText = formatInt("目指せスコア\n%d", target);
    const std::string bestText = formatInt("自己ベスト\n%d", savedBest);

    removeChildByTag(kTagStartMessage, true);
    RefPtr<engine::Label> label = engine::Label::createWithTTF(
        targetText, kMainFont, kMessageFontSize, engine::TextHAlignment::Center);
    if (!label) return;
    // Black on a dark field would not be read (skin 8, the rainbow off the road, dark roads).
    label->setColor(GameLayer::isDarkField(skinColorId, stageData.stage)
                        ? engine::Color3B::white()
                        : engine::Color3B::black());
    label->setPosition(screenCenter.x, 0.75f * screenSize.height);
    label->setOpacity(0);
    addChild(label.get(), kTagStartMessage, kTagStartMessage);

    engine::Label* message = label.get();
    if (savedBest > 0 && savedBest < target) {
        message->runAction(engine::Sequence::create({
            engine::FadeTo::create(kMessageFade, kMessageOpacity),
            engine::DelayTime::create(kMessageHoldTarget),
            engine::FadeOut::create(kMessageFade),
            engine::DelayTime::create(kMessageGap),
            engine::CallFunc::create([message, bestText] { message->setString(bestText); }),
            engine::FadeTo::create(kMessageFade, kMessageOpacity),
            engine::DelayTime::create(kMessageHoldBest),
            engine::FadeOut::create(kMessageFade),
            engine::RemoveSelf::create(),
        }));
    } else {
        message->runAction(engine::Sequence::create({
            engine::FadeTo::create(kMessageFade, kMessageOpacity),
            engine::DelayTime::create(kMessageHoldAlone),
            engine::FadeOut::create(kMessageFade),
            engine::RemoveSelf::create(),
        }));
    }
}

void GameScene::setStageCleared(int id) {
    if (!PrivateUserDefault::getStageCleared(id)) PrivateUserDefault::setStageCleared(id, true);
    const int clears =
        SavedRange::count(PrivateUserDefault::getClearCount(id), "ClearCount_%d", id);
    PrivateUserDefault::setClearCount(id, SavedRange::saturatingAdd(clears, 1));
    const int total = SavedRange::saturatingAdd(getTotalClearsCount(), 1);
    PrivateUserDefault::setTotalClearCount(total);
    engine::log("total clear count %d", total);
}

void GameScene::unlockNextStage(int id) {
    // The list of stages ends there; past it there is nothing to unlock (nor an id to make).
    if (id >= SavedRange::kLastStageId) return;
    if (!PrivateUserDefault::getStageUnlocked(id + 1))
        PrivateUserDefault::setStageUnlocked(id + 1, true);
}

bool GameScene::unlockNextSkin() {
    const int next = getUnlockedSkin(stageId) + 1;
    const int clears = getStageClearsCount();
    if (next > kRainbowSkinId || next > clears) return false;
    engine::log("stage %d: %d skin is unlocked.", stageId, next);
    unlockSkin(stageId, next);
    setCurrentSkin(stageId, next);
    PrivateUserDefault::setExistsNewSkin(stageId, true);
    checkAchievementWithSkin(next);
    return true;
}

void GameScene::unlockSkin(int id, int skinId) {
    if (skinId <= getUnlockedSkin(id)) return;
    PrivateUserDefault::setUnlockedSkin(id, skinId);
    if (skinId > getMaxUnlockedSkin()) PrivateUserDefault::setMaxUnlockedSkin(skinId);
}

void GameScene::updatePlayCount(int id) {
    const int plays = SavedRange::count(PrivateUserDefault::getPlayCount(id), "PlayCount_%d", id);
    PrivateUserDefault::setPlayCount(id, SavedRange::saturatingAdd(plays, 1));
    PrivateUserDefault::setTotalPlayCount(SavedRange::saturatingAdd(getTotalPlayCount(), 1));
}

void GameScene::updateTotalScore(int runScore) {
    const int total = SavedRange::saturatingAdd(
        SavedRange::score(PrivateUserDefault::getTotalScore(), "TotalScore"), runScore);
    PrivateUserDefault::setTotalScore(total);
    engine::log("total score : %d", total);
}

void GameScene::beforeDisplayEndingLayer() {
    updatePlayCount(stageId);
    checkAchievementWithPlayCount(getTotalPlayCount());
    updateTotalScore(score);
    reportScoreWithTotalScore(SavedRange::score(PrivateUserDefault::getTotalScore(), "TotalScore"));
    if (isSuccess) reportScoreWithStage(stageId);
}

int GameScene::checkEndingStatus() {
    if (isBest || score > kGoodRunScoreAbove) return 1;
    if (getTotalPlayCount() > kReviewAfterPlaysAbove && !getIsReviewDone()) {
        setIsReviewDone();
        return 3;
    }
    return score > kWeakRunScoreUpTo ? 0 : 2;
}

int GameScene::getUnlockedSkin(int id) {
    return SavedRange::skin(PrivateUserDefault::getUnlockedSkin(id), "UnlockedSkin_%d", id);
}
int GameScene::getCurrentSkin(int id) {
    return SavedRange::skin(PrivateUserDefault::getCurrentSkin(id), "CurrentSkin_%d", id);
}
void GameScene::setCurrentSkin(int id, int skinId) {
    PrivateUserDefault::setCurrentSkin(id, skinId);
}
int GameScene::getMaxUnlockedSkin() {
    return SavedRange::skin(PrivateUserDefault::getMaxUnlockedSkin(), "MaxUnlockedSkin");
}
int GameScene::getTotalClearsCount() {
    return SavedRange::count(PrivateUserDefault::getTotalClearCount(), "TotalClearCount");
}
int GameScene::getTotalPlayCount() {
    return SavedRange::count(PrivateUserDefault::getTotalPlayCount(), "TotalPlayCount");
}
bool GameScene::getIsReviewDone() {
    return PrivateUserDefault::getIsReviewDone();
}
void GameScene::setIsReviewDone() {
    PrivateUserDefault::setIsReviewDone(true);
}

int GameScene::getStageClearsCount() {
    return SavedRange::count(PrivateUserDefault::getClearCount(stageId), "ClearCount_%d", stageId);
}
bool GameScene::getExistsNewSkin() {
    return PrivateUserDefault::getExistsNewSkin(stageId);
}
void GameScene::setExistsNewSkin(bool exists) {
    PrivateUserDefault::setExistsNewSkin(stageId, exists);
}

void GameScene::reportScore(int board, int value) {
    engine::log("reportScore : %d, %d", board, value);
    NativeInterface::reportScoreAndroid(value, board);
}

void GameScene::reportAchievement(int kind, int level) {
    engine::log("achievement : %d, %d", kind, level);
    NativeInterface::reportAchievementAndroid(kind, level);
}

void GameScene::reportScoreWithStage(int id) {
    reportScore(kBoardStage, id);
    checkAchievementWithStage(id);
}

void GameScene::reportScoreWithClearCount(int totalClears) {
    reportScore(kBoardClearCount, totalClears);
    checkAchievementWithClearCount(totalClears);
}

void GameScene::reportScoreWithTotalScore(int totalScore) {
    reportScore(kBoardTotalScore, totalScore);
    checkAchievementWithTotalScore(totalScore);
}

bool GameScene::checkAchievementWithStage(int id) {
    const int level = levelOfEqualThreshold(kStageThresholds, id);
    if (level == 0) return false;
    reportAchievement(kAchievementStage, level);
    return true;
}

bool GameScene::checkAchievementWithSkin(int skinId) {
    if (skinId < 1 || skinId > kRainbowSkinId) return false;
    reportAchievement(kAchievementSkin, skinId);
    return true;
}

bool GameScene::checkAchievementWithPlayCount(int totalPlays) {
    const int level = levelOfEqualThreshold(kPlayCountThresholds, totalPlays);
    if (level == 0) return false;
    reportAchievement(kAchievementPlayCount, level);
    return true;
}

bool GameScene::checkAchievementWithClearCount(int totalClears) {
    const int level = levelOfEqualThreshold(kClearCountThresholds, totalClears);
    if (level == 0) return false;
    reportAchievement(kAchievementClearCount, level);
    return true;
}

bool GameScene::checkAchievementWithTotalScore(int totalScore) {
    constexpr int count =
        static_cast<int>(sizeof kTotalScoreThresholds / sizeof kTotalScoreThresholds[0]);
    for (int i = count - 1; i >= 0; --i) {
        if (kTotalScoreThresholds[i] <= totalScore) {
            reportAchievement(kAchievementTotalScore, i + 1);
            return true;
        }
    }
    return false;
}

void GameScene::replaceSkin(int id, int skinId) {
    if (id != stageId) {
        engine::log("something wrong: stageId is not %d", id);
        return;
    }
    if (skinId > getUnlockedSkin(stageId)) {
        engine::log("something wrong: skin %d has not been unlocked yet in stage %d", skinId,
                    stageId);
        return;
    }
    if (skinId < 0) {
        engine::log("something wrong: skin %d does not exist", skinId);
        return;
    }
    setCurrentSkin(stageId, skinId);
    removeChildByTag(kTagSkinLayer, true);
    RefPtr<engine::Scene> restarted = createScene(stageId, Start);
    if (!restarted) {
        engine::log("GameScene: stage %d could not be restarted", stageId);
        return;
    }
    engine::Director::getInstance().replaceScene(restarted.get(), kSkinChangeFade);
}

void GameScene::unlockSkinTouched(int id, int skinId) {
    if (id != stageId) {
        engine::log("something wrong: stageId is not %d", id);
        return;
    }
    const int unlocked = getUnlockedSkin(stageId);
    if (skinId <= unlocked) {
        engine::log("something wrong: skin %d has been already unlocked in stage %d", skinId,
                    stageId);
        return;
    }
    const int maxUnlocked = getMaxUnlockedSkin();
    if (skinId > maxUnlocked) {
        engine::log("something wrong: skin %d has not been unlocked yet in any stages", skinId);
        return;
    }
    for (int skin = unlocked + 1; skin <= maxUnlocked; ++skin) unlockSkin(stageId, skin);
    removeChildByTag(kTagSkinLockLayer, true);
    replaceSkin(stageId, skinId);
}
