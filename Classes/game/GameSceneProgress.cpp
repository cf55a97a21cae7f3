// GameScene: points, the start message, skins, and the progress methods handed to RunBookkeeping.
#include <iterator>
#include <string>
#include <vector>

#include "CommonFunction.h"
#include "FormatInt.h"
#include "GameConstants.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "progress/PrivateUserDefault.h"

using engine::RefPtr;

namespace {

// Scores below 100 skip the width check in keepScoreLabelNarrow altogether.
constexpr int kNarrowLabelFromScore = 100;
constexpr float kScoreEffectGrowth = 1.2f;
// Seconds for each half, growing and settling, so a whole effect lasts 0.3 seconds.
constexpr float kScoreEffectHalf = 0.15f;
// Lets showScoreEffect stop a running effect, and lets keepScoreLabelNarrow see that one is
// driving the label's scale.
constexpr int kScoreEffectActionTag = 31;
constexpr engine::Color3B kNewBestColor(127, 127, 127);
constexpr engine::Color3B kRainbowGoalColor(255, 0, 0);

constexpr int kMessageFontSize = 24;
// Peak opacity of both the text and its band.
constexpr uint8_t kMessageOpacity = 229;
constexpr float kMessageFade = 0.15f;
constexpr float kMessageHoldAlone = 1.6f;
constexpr float kMessageHoldTarget = 1.0f;
constexpr float kMessageGap = 0.05f;
constexpr float kMessageHoldBest = 0.6f;
// The band behind the message, in points beyond the text on each side.
constexpr float kMessageBandMarginX = 10.f;
constexpr float kMessageBandMarginY = 4.f;
constexpr int kMessageBandTag = 1;
// Midpoint of the 0 to 255 brightness range; isDarkBackground counts anything below it as dark.
constexpr int kHalfLuma = 128;

// The message starts over the skin's background colour on every mechanic (the field, or the
// road's first tile; the rainbow's is black), so its text is black unless that colour is dark.
bool isDarkBackground(int skinId) {
    // Negative ids are read as skin 0, so the colour table is never indexed below its start.
    if (skinId < 0) skinId = 0;
    // Must come before the table lookup. A skin without colours counts as dark and so gets white
    // text on a black band.
    if (!hasSkinColors(skinId)) return true;
    const engine::Color3B& c = skinBackgroundColors[skinId];
    // Weighted brightness in whole numbers; the weights add up to 1000, so the result stays within
    // 0 to 255. Pure red gives 299 * 255 / 1000 = 76, which is dark, while pure green gives 149,
    // which is not.
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000 < kHalfLuma;
}

// One stretch of the message's life.
struct MessageStep {
    // ShowBest takes no time: it swaps the string, and the steps around it must keep the text
    // invisible while that happens.
    enum Kind { FadeIn, Hold, FadeOut, ShowBest } kind;
    float seconds;
};
// Lasts 0.15 + 1.6 + 0.15 = 1.9 seconds.
constexpr MessageStep kTargetAlone[] = {{MessageStep::FadeIn, kMessageFade},
                                        {MessageStep::Hold, kMessageHoldAlone},
                                        {MessageStep::FadeOut, kMessageFade}};
// Lasts 2.25 seconds in all. The swap to the best score sits after the fade-out and the gap, at
// opacity 0, so the player never sees the text change.
constexpr MessageStep kTargetThenBest[] = {
    {MessageStep::FadeIn, kMessageFade},   {MessageStep::Hold, kMessageHoldTarget},
    {MessageStep::FadeOut, kMessageFade},  {MessageStep::Hold, kMessageGap},
    {MessageStep::ShowBest, 0.f},          {MessageStep::FadeIn, kMessageFade},
    {MessageStep::Hold, kMessageHoldBest}, {MessageStep::FadeOut, kMessageFade}};

// Has to run again whenever the string changes, because the band's size is set from the text's
// size at the time of the call.
void fitMessageBand(engine::Label& message) {
    engine::Node* band = message.getChildByTag(kMessageBandTag);
    if (!band) return;
    const engine::Size& text = message.getContentSize();
    // The margin counts twice, once for each side. A text of 100 x 50 gets a band of 120 x 58, and
    // the band's offset of (-10, -4) centres it on the text.
    band->setContentSize(engine::Size(text.width + 2.f * kMessageBandMarginX,
                                      text.height + 2.f * kMessageBandMarginY));
}

// Obstacles, the road's edges, the rope and the rainbow pass under the message too: a band of
// the opposite colour keeps the text apart from whatever is drawn there. The band lives the
// text's life with fades half as long, in ahead of the text and out behind it, so the text
// never fades against a fading band.
void runMessageLife(engine::Label& message, const MessageStep* steps, size_t count,
                    const std::string& bestText, const engine::Color3B& bandColor) {
    // Starts at alpha 0, matching the invisible label, so that the first step can fade it in.
    RefPtr<engine::LayerColor> band = engine::LayerColor::create(engine::Color4B(bandColor, 0));
    if (band) {
        band->setPosition(-kMessageBandMarginX, -kMessageBandMarginY);
        // The negated tag serves as z-order -1, which draws the band behind the label's own text.
        message.addChild(band.get(), -kMessageBandTag, kMessageBandTag);
        fitMessageBand(message);
    }
    engine::Label* target = &message;
    // Two timelines built side by side. Every step must add the same total time to both, or the
    // band drifts away from the text.
    std::vector<RefPtr<engine::Action>> text, behind;
    for (size_t i = 0; i < count; ++i) {
        const float half = steps[i].seconds / 2.f;
        switch (steps[i].kind) {
            case MessageStep::FadeIn:
                text.push_back(engine::FadeTo::create(steps[i].seconds, kMessageOpacity));
                // For a fade of 0.15 seconds the band is fully in after 0.075 and then waits
                // another 0.075 for the text to catch up.
                behind.push_back(engine::FadeTo::create(half, kMessageOpacity));
                behind.push_back(engine::DelayTime::create(half));
                break;
            case MessageStep::Hold:
                text.push_back(engine::DelayTime::create(steps[i].seconds));
                behind.push_back(engine::DelayTime::create(steps[i].seconds));
                break;
            case MessageStep::FadeOut:
                text.push_back(engine::FadeOut::create(steps[i].seconds));
                // The mirror of the fade-in: the band waits out the first half and goes during the
                // second.
                behind.push_back(engine::DelayTime::create(half));
                behind.push_back(engine::FadeOut::create(half));
                break;
            case MessageStep::ShowBest:
                // The string is captured by value because the callback runs long after this
                // function has returned. The plain label pointer holds, since the action runs on
                // that same label. The band timeline needs no entry, as this step takes no time.
                text.push_back(engine::CallFunc::create([target, bestText] {
                    target->setString(bestText);
                    fitMessageBand(*target);
                }));
                break;
        }
    }
    // Ends the message's life by taking the label out of the scene, and the band goes with it as
    // its child.
    text.push_back(engine::RemoveSelf::create());
    message.runAction(engine::Sequence::create(text));
    if (band) band->runAction(engine::Sequence::create(behind));
}

}  // namespace

// Scores one point. The label gets its new text first, since the width check measures that text,
// and the goal and best lines come last.
void GameScene::updateScore() {
    CommonFunction::myEffectPlayWithFile("coin03.mp3");
    const int oldScore = score;
    score += 1;

    if (engine::Label* label = scoreLabel()) {
        label->setString(formatInt("%d", score));
        engine::log("score is %d", score);
        if (!label->isVisible()) label->setVisible(true);
    }
    // Comes before updateGoalAndBestLines so that an effect started there grows from, and returns
    // to, the narrowed scale.
    keepScoreLabelNarrow();
    updateGoalGauge(score);
    updateGoalAndBestLines(oldScore);
}

// Picks the cue for the new score. With a target of 10 and a best of 7, the best line shows at 6,
// the sound plays at 7, the grey effect runs at 8, the goal line shows at 9 and the clear is
// scheduled at 10.
void GameScene::updateGoalAndBestLines(int oldScore) {
    GameLayer* game = gameLayer();
    const int target = stageData.score;
    bool goalLineShown = false;
    if (score >= target) {
        // clearGame runs after kClearDelay, and only when scheduleClear agrees; the effect below
        // runs for every point from the target on.
        if (run.scheduleClear()) runAfter(kClearDelay, [this] { clearGame(); });
        showScoreEffect(hasSkinColors(skinColorId) ? skinAccentColors[skinColorId]
                                                   : kRainbowGoalColor);
        if (game) game->hideGoalLine();
    } else if (oldScore < target && score == target - 1) {
        showGoalLine();
        goalLineShown = true;
    }

    // From the target on the goal cues take over, and without an earlier best there is nothing to
    // compare with.
    if (score >= target || bestScore <= 0) return;
    // When the best equals the target both lines would fall due on the same point, and the goal
    // line wins.
    if (!goalLineShown && score + 1 == bestScore) {
        if (game) game->showBestLine();
    } else if (score == bestScore) {
        CommonFunction::myEffectPlayWithFile("SE_Best.wav");
        if (game) game->hideBestLine();
    } else if (score - 1 == bestScore) {
        showScoreEffect(kNewBestColor);
    }
}

// Keeps the label within half the screen width. At scale 1, a text 200 wide on a screen 320 wide
// is over the limit of 160, so the scale becomes 0.8.
void GameScene::keepScoreLabelNarrow() {
    engine::Label* label = scoreLabel();
    if (!label || score < kNarrowLabelFromScore) return;
    const float onScreenWidth = label->getContentSize().width * scoreLabelScale;
    const float halfScreen = screenSize.width / 2.f;
    if (onScreenWidth <= halfScreen) return;
    // Shrinks from the current scale, so a label already narrowed is not blown up again.
    scoreLabelScale *= halfScreen / onScreenWidth;
    // While an effect is animating the scale, the new value is only stored.
    if (!label->getActionByTag(kScoreEffectActionTag)) label->setScale(scoreLabelScale);
}

// Changes the score and its text alone; the gauge, the lines and the clear check belong to
// updateScore. The second argument is ignored.
void GameScene::addScore(int amount, int) {
    score += amount;
    if (engine::Label* label = scoreLabel()) label->setString(formatInt("%d", score));
}

void GameScene::showGoalLine() {
    if (GameLayer* game = gameLayer()) game->showGoalLine();
}

void GameScene::updateGoalGauge(int currentScore) {
    const int target = stageData.score;
    // Guards the division against a zero target, and leaves the gauge as it stands once the score
    // is past the target.
    if (target <= 0 || currentScore > target) return;
    engine::ProgressTimer* gauge = goalGauge();
    if (!gauge) return;
    const float fraction = static_cast<float>(currentScore) / static_cast<float>(target);
    // Cut down to a whole percentage: 2 of 3 points shows 66.
    gauge->setPercentage(static_cast<float>(static_cast<int>(fraction * 100.f)));
}

// Colours the label, swells it to 1.2 times its resting scale and back, then turns it white. An
// effect cut short never reaches its white step, but the one replacing it does.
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
    // The tag is what a later call uses to find and stop this effect.
    effect->setTag(kScoreEffectActionTag);
    label->runAction(effect);
}

void GameScene::showMessage() {
    const int target = stageData.score;
    // Reads the saved best for this stage instead of the scene's bestScore.
    const int savedBest = RunBookkeeping::getSavedBestScore(stageId);
    const std::string targetText = formatInt("目指せスコア\n%d", target);
    const std::string bestText = formatInt("自己ベスト\n%d", savedBest);

    // Clears a message still on screen, so that two never overlap under the same tag.
    removeChildByTag(kTagStartMessage, true);
    RefPtr<engine::Label> label = engine::Label::createWithTTF(
        targetText, kMainFont, kMessageFontSize, engine::TextHAlignment::Center);
    if (!label) return;
    const bool dark = isDarkBackground(skinColorId);
    label->setColor(dark ? engine::Color3B::white() : engine::Color3B::black());
    label->setPosition(screenCenter.x, 0.75f * screenSize.height);
    // Invisible at first, because the opening step fades up from the current opacity.
    label->setOpacity(0);
    addChild(label.get(), kTagStartMessage, kTagStartMessage);

    const engine::Color3B bandColor = dark ? engine::Color3B::black() : engine::Color3B::white();
    // The best is shown only while it is still short of the target. With a target of 20, a best of
    // 12 is shown, while 0 or 20 leaves the target alone.
    if (savedBest > 0 && savedBest < target) {
        runMessageLife(*label, kTargetThenBest, std::size(kTargetThenBest), bestText, bandColor);
    } else {
        runMessageLife(*label, kTargetAlone, std::size(kTargetAlone), bestText, bandColor);
    }
}

void GameScene::setStageCleared(int id) {
    bookkeeping.setStageCleared(id);
}
void GameScene::unlockNextStage(int id) {
    bookkeeping.unlockNextStage(id);
}
// Always works on this scene's stage, unlike unlockSkin, which is told the stage.
bool GameScene::unlockNextSkin() {
    return bookkeeping.unlockNextSkin(stageId);
}
void GameScene::unlockSkin(int id, int skinId) {
    bookkeeping.unlockSkin(id, skinId);
}
void GameScene::updatePlayCount(int id) {
    bookkeeping.updatePlayCount(id);
}
void GameScene::updateTotalScore(int runScore) {
    bookkeeping.updateTotalScore(runScore);
}
void GameScene::beforeDisplayEndingLayer() {
    bookkeeping.beforeDisplayEndingLayer(runResult());
}
// Passes the score and best flag as they stand at the call, so both must be settled beforehand.
int GameScene::checkEndingStatus() {
    return bookkeeping.checkEndingStatus(score, runEnd.isBest);
}

// From here to setIsReviewDone the calls go to the RunBookkeeping class itself, not to this
// scene's bookkeeping member.
int GameScene::getUnlockedSkin(int id) {
    return RunBookkeeping::getUnlockedSkin(id);
}
int GameScene::getCurrentSkin(int id) {
    return RunBookkeeping::getCurrentSkin(id);
}
void GameScene::setCurrentSkin(int id, int skinId) {
    RunBookkeeping::setCurrentSkin(id, skinId);
}
int GameScene::getMaxUnlockedSkin() {
    return RunBookkeeping::getMaxUnlockedSkin();
}
int GameScene::getTotalClearsCount() {
    return RunBookkeeping::getTotalClearsCount();
}
int GameScene::getTotalPlayCount() {
    return RunBookkeeping::getTotalPlayCount();
}
bool GameScene::getIsReviewDone() {
    return RunBookkeeping::getIsReviewDone();
}
void GameScene::setIsReviewDone() {
    RunBookkeeping::setIsReviewDone();
}

int GameScene::getStageClearsCount() {
    return RunBookkeeping::getStageClearsCount(stageId);
}
// The new-skin flag is kept per stage and goes straight to PrivateUserDefault, bypassing the
// bookkeeping.
bool GameScene::getExistsNewSkin() {
    return PrivateUserDefault::getExistsNewSkin(stageId);
}
void GameScene::setExistsNewSkin(bool exists) {
    PrivateUserDefault::setExistsNewSkin(stageId, exists);
}

void GameScene::reportScore(int board, int value) {
    bookkeeping.reportScore(board, value);
}
void GameScene::reportAchievement(int kind, int level) {
    bookkeeping.reportAchievement(kind, level);
}
void GameScene::reportScoreWithStage(int id) {
    bookkeeping.reportScoreWithStage(id);
}
void GameScene::reportScoreWithClearCount(int totalClears) {
    bookkeeping.reportScoreWithClearCount(totalClears);
}
void GameScene::reportScoreWithTotalScore(int totalScore) {
    bookkeeping.reportScoreWithTotalScore(totalScore);
}
bool GameScene::checkAchievementWithStage(int id) {
    return bookkeeping.checkAchievementWithStage(id);
}
bool GameScene::checkAchievementWithSkin(int skinId) {
    return bookkeeping.checkAchievementWithSkin(skinId);
}
bool GameScene::checkAchievementWithPlayCount(int totalPlays) {
    return bookkeeping.checkAchievementWithPlayCount(totalPlays);
}
bool GameScene::checkAchievementWithClearCount(int totalClears) {
    return bookkeeping.checkAchievementWithClearCount(totalClears);
}
bool GameScene::checkAchievementWithTotalScore(int totalScore) {
    return bookkeeping.checkAchievementWithTotalScore(totalScore);
}

// Restarts the stage in another skin by building a fresh scene. A refused choice returns early,
// leaving the skin layer open and the scene running.
void GameScene::replaceSkin(int id, int skinId) {
    if (id != stageId) {
        engine::log("something wrong: stageId is not %d", id);
        return;
    }
    if (!bookkeeping.chooseSkin(stageId, skinId)) return;
    removeChildByTag(kTagSkinLayer, true);
    RefPtr<engine::Scene> restarted = createScene(stageId, Start);
    // Without a new scene the current one stays, though its skin layer is already gone.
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
    // The lock layer closes only when the unlock succeeds; replaceSkin then makes the choice and
    // restarts the stage.
    if (!bookkeeping.unlockSkinsEarnedElsewhere(stageId, skinId)) return;
    removeChildByTag(kTagSkinLockLayer, true);
    replaceSkin(stageId, skinId);
}
