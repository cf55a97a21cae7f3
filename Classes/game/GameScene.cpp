/*
 * Runs one stage from its help layer to its result by answering the callbacks of the layers it
 * opens. initWithRecord takes in the record, best score and skin before it builds the game layer,
 * which asks for the record and skin at once. startGame sets play going; endGame records the
 * outcome, then shows the result at once after a clear, or after a delay shows either the result
 * or a revive offer. The RunState turns away starts, ends, revives and results that come out of
 * turn. Children are looked up by tag and checked for null, so play goes on without a HUD part
 * that could not be built.
 */
#include "game/GameScene.h"

#include "CommonFunction.h"
#include "GameConstants.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "game/GameLayer.h"
#include "game/InputLayer.h"
#include "game/RunPause.h"
#include "platform/AdInterstitialUtil.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "screens/EndingLayer.h"
#include "screens/HelpLayer.h"
#include "screens/MenuButtons.h"
#include "screens/PauseLayer.h"
#include "screens/ReviveLayer.h"
#include "screens/SkinLayer.h"
#include "screens/SkinLockLayer.h"
#include "screens/TitleScene.h"

using engine::RefPtr;
using engine::Vec2;
using PlatformExt::NativeInterface;

namespace {

// Stays on the gauge when the skin has no entry in the colour tables.
constexpr engine::Color3B kGaugeDefaultColor(255, 0, 0);
// Out of 255, so the score and gauge are about 85 per cent opaque and the field shows through a
// little.
constexpr uint8_t kHudOpacity = 217;
constexpr float kPauseButtonX = 30.f;
// A share of the button's height, not a distance: a button 60 high puts the menu 0.85 * 60 = 51
// below the top edge.
constexpr float kPauseButtonDrop = 0.85f;
constexpr float kScoreLabelRightMargin = 5.f;
constexpr float kScoreLabelTopMargin = 15.f;

}  // namespace

RefPtr<engine::Scene> GameScene::createScene(int stageId, GameStatus status) {
    RefPtr<GameScene> layer = create(stageId, status);
    if (!layer) return nullptr;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer.get(), 0, kTagInScene);
    return scene;
}

RefPtr<GameScene> GameScene::create(int stageId, GameStatus status) {
    return createWithRecord(stageId, StageManager::getInstance()->getStage(stageId), status);
}

RefPtr<GameScene> GameScene::createWithRecord(int stageId, const StageData& record,
                                              GameStatus status) {
    RefPtr<GameScene> layer(new GameScene());
    // When the setup fails, the RefPtr lets go of the half-built layer on return and the caller
    // gets null.
    if (!layer->initWithRecord(stageId, record, status)) return nullptr;
    return layer;
}

bool GameScene::initWithRecord(int id, const StageData& record, GameStatus status) {
    if (!engine::Layer::init()) return false;
    screenSize = engine::Director::getInstance().getVisibleSize();
    screenCenter = Vec2(screenSize.width / 2.f, screenSize.height / 2.f);

    entryStatus = status;

    score = 0;
    stageId = id;
    stageData = record;
    engine::log("%d -> (%d,%d,%d)", stageId, stageData.id, stageData.stage, stageData.score);

    bestScore = RunBookkeeping::getSavedBestScore(stageId);
    skinColorId = PrivateUserDefault::getCurrentSkin(stageId);
    if (skinColorId < 0 || skinColorId >= kSkinCount) {
        // Every layer of the run indexes its colour tables by this id.
        engine::log("GameScene: stage %d has skin %d stored, which does not exist; skin 0 is used",
                    stageId, skinColorId);
        // Only this run's copy is corrected; the stored skin is left as it is.
        skinColorId = 0;
    }

    // Must come after stageData and skinColorId are set. GameLayer::init calls back into getStage
    // and getSkinColorId while it is being created, and with the defaults it would build the wrong
    // mechanic and colour.
    RefPtr<GameLayer> game = GameLayer::create(this);
    if (!game) return false;
    addChild(game.get(), kTagGameLayer, kTagGameLayer);
    RefPtr<InputLayer> input = InputLayer::create();
    if (!input) return false;
    input->setDelegate(this);
    addChild(input.get(), kTagInputLayer, kTagInputLayer);

    buildHud();

    // A null mechanic means that the record's type has no layer to play it, so no help layer is
    // shown and startGame is not offered.
    if (game->getStage() != nullptr) {
        addHelpLayer(false);
    } else {
        offerWayOutOfUnplayableStage();
    }
    return true;
}

void GameScene::buildHud() {
    RefPtr<engine::MenuItemSprite> item =
        makeGreyPressButton("main_pause.png", [this](engine::MenuItem*) { pauseTouched(); });
    if (item) {
        RefPtr<engine::Menu> menu = engine::Menu::create({item.get()});
        menu->setPosition(kPauseButtonX,
                          screenSize.height - kPauseButtonDrop * item->getContentSize().height);
        // The button stays dead while the help layer is up; startGame enables it once there is a
        // run to pause.
        menu->setEnabled(false);
        addChild(menu.get(), kTagPauseMenu, kTagPauseMenu);
    }

    RefPtr<engine::Label> label = engine::Label::createWithBMFont(kScoreLargeFont, "0");
    if (label) {
        // Anchored at its top right corner, so a longer score grows to the left and keeps its
        // margin from the screen edge.
        label->setAnchorPoint(Vec2(1.f, 1.f));
        label->setPosition(screenSize.width - kScoreLabelRightMargin,
                           screenSize.height - kScoreLabelTopMargin);
        label->setOpacity(kHudOpacity);
        label->setVisible(false);
        addChild(label.get(), kTagScoreLabel, kTagScoreLabel);
    }

    RefPtr<engine::Sprite> gaugeSprite =
        engine::Sprite::createWithSpriteFrameName("main_gauge.png");
    if (gaugeSprite) {
        gaugeSprite->setColor(kGaugeDefaultColor);
        if (hasSkinColors(skinColorId)) gaugeSprite->setColor(skinAccentColors[skinColorId]);
        gaugeSprite->setOpacity(kHudOpacity);
        RefPtr<engine::ProgressTimer> gauge = engine::ProgressTimer::create(gaugeSprite.get());
        gauge->setType(engine::ProgressTimer::Type::Bar);
        // The midpoint at the left and a change rate along x alone make the bar fill from left to
        // right as the percentage rises.
        gauge->setMidpoint(Vec2(0.f, 0.f));
        gauge->setBarChangeRate(Vec2(1.f, 0.f));
        gauge->setPercentage(0.f);
        // Half its own height below the top, which puts the gauge's upper edge on the screen's
        // edge.
        gauge->setPosition(screenCenter.x,
                           screenSize.height - gauge->getContentSize().height / 2.f);
        addChild(gauge.get(), kTagGoalGauge, kTagGoalGauge);
    }
}

// The mode decides which callback follows the touch: startGame for a fresh run, reviveGame after a
// revive.
void GameScene::addHelpLayer(bool reviveMode) {
    RefPtr<HelpLayer> help = HelpLayer::create(stageData, reviveMode);
    if (!help) {
        engine::log("GameScene: the help layer could not be built");
        return;
    }
    help->setDelegate(this);
    addChild(help.get(), kTagHelpLayer, kTagHelpLayer);
}

void GameScene::offerWayOutOfUnplayableStage() {
    engine::log("GameScene: stage %d has mechanic type %d, which no layer plays; back to the title",
                stageId, stageData.stage);
    // Nothing can start, end or pause here; the pause layer's buttons both lead to the title.
    run.markUnplayable();
    RefPtr<PauseLayer> way = PauseLayer::createWithDelegate(this);
    if (way) addChild(way.get(), kTagPauseLayer, kTagPauseLayer);
}

void GameScene::onEnter() {
    engine::Layer::onEnter();
    NativeInterface::showIconAd(0);
}

// The entry status picks the calls: Start sends only the tracking, Retry asks only for the ad
// splash, and Next does both.
void GameScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (entryStatus != Start) AdInterstitialUtil::getInstance()->showAdSplash();
    if (entryStatus != Retry) NativeInterface::sendStartTracking(stageId);
}

GameLayer* GameScene::gameLayer() const {
    return getChildByTag<GameLayer>(kTagGameLayer);
}

engine::Label* GameScene::scoreLabel() const {
    return getChildByTag<engine::Label>(kTagScoreLabel);
}

engine::ProgressTimer* GameScene::goalGauge() const {
    return getChildByTag<engine::ProgressTimer>(kTagGoalGauge);
}

// The step runs as an action of this layer, so it waits while the layer's actions are paused, and
// stopAllActions in titleTouched cancels it. That is what makes it sound for the steps to capture
// this.
void GameScene::runAfter(float seconds, std::function<void()> step) {
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(step))}));
}

RunResult GameScene::runResult() const {
    RunResult result;
    result.stageId = stageId;
    result.score = score;
    result.success = run.isSuccess();
    return result;
}

// RunState lets one start through, so a second touch on the help layer cannot schedule the update
// or the start message twice.
void GameScene::startGame() {
    if (!run.start()) {
        engine::log("GameScene: start ignored, the run has already started or cannot play");
        return;
    }
    if (GameLayer* game = gameLayer()) game->startGame();
    setTouchEnables(true);
    // The game layer's update is already scheduled. A flag left over from before the run would
    // make its first frame pause the game, so it is cleared before that frame comes.
    PrivateUserDefault::setIsPauseInBG(false);
    runAfter(kStartMessageDelay, [this] { showMessage(); });
    // With a best of 1 the very first point already reaches it, so the line has to be there from
    // the start.
    if (bestScore == 1) {
        if (GameLayer* game = gameLayer()) game->showBestLine();
    }
}

void GameScene::touchBegan(const Vec2& location) {
    if (GameLayer* game = gameLayer()) game->touchBegan(location);
}

void GameScene::touchMoved(const Vec2& location) {
    if (GameLayer* game = gameLayer()) game->touchMoved(location);
}

void GameScene::touchEnded(const Vec2& location) {
    if (GameLayer* game = gameLayer()) game->touchEnded(location);
}

void GameScene::pauseTouched() {
    // Effects are paused before the button's own sound is played; the other way round, that sound
    // would be paused too.
    engine::AudioEngine::getInstance().pauseAllEffects();
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    pauseGame();
}

void GameScene::pauseGame() {
    run.pause();
    // This can be called while the pause layer is already open, from the button or from the game
    // layer's update, and must not stack a second one. The steps below are simply repeated in that
    // case.
    if (!getChildByTag(kTagPauseLayer)) {
        RefPtr<PauseLayer> pauseLayer = PauseLayer::createWithDelegate(this);
        if (pauseLayer) addChild(pauseLayer.get(), kTagPauseLayer, kTagPauseLayer);
    }
    setTouchEnables(false);
    // The hold makes the game layer drop touches and keep back an end, while pause() stops the
    // layer itself. restartTouched has to undo both.
    runpause::holdFrames();
    if (GameLayer* game = gameLayer()) game->pause();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void GameScene::restartTouched() {
    // A stage without a mechanic has no run to resume, so both buttons of its pause layer lead to
    // the title.
    if (!run.isPlayable()) {
        titleTouched();
        return;
    }
    run.resume();
    // Cleared before play goes on, or the game layer's next update would find the flag still set
    // and pause the run again.
    PrivateUserDefault::setIsPauseInBG(false);
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    // Released before resumeGame, so that the game layer is taking touches again by the time it
    // hands over a held-back end.
    runpause::releaseFrames();
    if (GameLayer* game = gameLayer()) game->resumeGame();
    setTouchEnables(true);
}

void GameScene::titleTouched() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    // Drops the delayed steps still waiting, so that no start message, revive offer or result
    // appears while the title fades in.
    stopAllActions();
    unscheduleAllCallbacks();
    run.leave();
    // The hold is kept outside this scene and would outlive it, so it is lifted here even when the
    // run was paused.
    runpause::releaseFrames();
    engine::Director& director = engine::Director::getInstance();
    RefPtr<engine::Scene> title = TitleScene::createScene();
    if (!title) {
        engine::log("GameScene: the title scene could not be built");
        return;
    }
    director.replaceScene(title.get(), kTitleFade);
}

// Both outcomes pass through here: deaths from the game layer with success false, clears from
// clearGame with success true. RunState accepts one end for each stretch of play, so a death
// reported twice is recorded once.
void GameScene::endGame(bool success, bool revivable) {
    if (!run.end(success)) {
        engine::log("GameScene: the run has already ended; end ignored");
        return;
    }
    setTouchEnables(false);
    if (engine::Label* label = scoreLabel()) label->setVisible(false);

    // The run's bookkeeping lands on disk all together, so a kill never leaves half of it; a
    // clear's result is shown (and counted) inside the same write.
    PrivateUserDefault::WriteBatch oneWrite;
    // Recorded before any layer is shown, and after run.end, because runResult reads the success
    // flag from the run.
    const RunEnd end = bookkeeping.recordEnd(runResult());
    // A revived run that beat the best before its last death still beat it.
    if (end.isBest) runEnd.isBest = true;
    // A clear is never revivable and shows its result without a delay, while oneWrite is still
    // open.
    if (success) {
        runEnd.isNewSkin = end.isNewSkin;
        displayEndingLayer();
        return;
    }
    if (canOfferRevive(revivable)) {
        runAfter(kReviveOfferDelay, [this] { displayReviveLayer(); });
    } else {
        // By the time this step runs, endGame has returned and oneWrite is gone, so what
        // displayEndingLayer records then is not part of that write.
        runAfter(kResultDelay, [this] { displayEndingLayer(); });
    }
}

// One revive for each run: after the first, reviveCount is 1 and the answer is no before the video
// helper is even asked. Otherwise a video must be available and the host must want ads shown.
bool GameScene::canOfferRevive(bool revivable) {
    if (!revivable || run.reviveCount() != 0) return false;
    VideoAdUtil* video = VideoAdUtil::getInstance();
    if (!video || !video->getIsVideoAvailable()) return false;
    return NativeInterface::getNeedToDisplayAd();
}

void GameScene::clearGame() {
    if (!run.clearFallsDue()) {
        // The player died between the last point and the clear: the death stands.
        engine::log("GameScene: the run ended before its clear; clear dropped");
        return;
    }
    CommonFunction::myEffectPlayWithFile("SE_Star.mp3");
    // Stops the game layer's update and tells the mechanic first, so play has halted before the
    // end is recorded.
    if (GameLayer* game = gameLayer()) game->clearGame();
    endGame(true, false);
}

void GameScene::displayReviveLayer() {
    RefPtr<ReviveLayer> revive = ReviveLayer::createWithDelegate(this, stageId);
    if (!revive) {
        engine::log("GameScene: the revive layer could not be built; showing the result");
        // Without the offer there would be nothing to touch and the run would hang after the
        // death, so it goes on to the result.
        displayEndingLayer();
        return;
    }
    // The run moves to the offer only once the layer exists, so the fallback above starts from the
    // state the death left.
    run.showReviveOffer();
    addChild(revive.get(), kTagReviveLayer, kTagReviveLayer);
}

void GameScene::reviveTouched() {
    // A copy taken before revive() is called, so that the log shows the state the refusal was
    // based on.
    const RunState before = run;
    if (!run.revive()) {
        engine::log("GameScene: revive refused (over %d, revives %d, result %d)", before.isOver(),
                    before.reviveCount(), before.isResultShown());
        return;
    }
    setTouchEnables(true);
    removeChildByTag(kTagReviveLayer, true);
    // Play does not go on yet: the player touches this help layer first, and that calls
    // reviveGame.
    addHelpLayer(true);
}

// The second half of a revive. It brings back the score label that endGame hid and restarts the
// mechanic; the score is not reset, so the run goes on from the points it had.
void GameScene::reviveGame() {
    run.resumeAfterRevive();
    if (engine::Label* label = scoreLabel()) label->setVisible(true);
    if (GameLayer* game = gameLayer()) game->restartGame();
}

void GameScene::displayEndingLayer() {
    // Several paths lead here: a clear, the delayed step after a death, a failed revive offer and
    // the result delegate. The first one through shows the result and later calls are turned away,
    // so the finish is recorded once.
    if (!run.showResult()) {
        engine::log("GameScene: the result is already shown");
        return;
    }
    // Comes before the layer is created, because the status it returns is one of the layer's
    // arguments. It is given the best flag gathered over all ends of the run, not just the last.
    const int endingStatus = bookkeeping.recordFinish(runResult(), runEnd.isBest);
    RefPtr<EndingLayer> ending =
        EndingLayer::create(stageId, score, run.isSuccess(), runEnd.isNewSkin, endingStatus);
    if (!ending) {
        engine::log("GameScene: the result layer could not be built");
        return;
    }
    addChild(ending.get(), kTagEndingLayer, kTagEndingLayer);
}

void GameScene::skinTouched() {
    // A second touch while the selector is open is ignored; the tag serves as the open flag, so
    // there is no separate state to keep in step.
    if (getChildByTag(kTagSkinLayer)) return;
    RefPtr<SkinLayer> skins = SkinLayer::createWithDelegate(this, stageId);
    if (!skins) {
        engine::log("GameScene: the skin selector of stage %d could not be built", stageId);
        return;
    }
    addChild(skins.get(), kTagSkinLayer, kTagSkinLayer);
}

// The stage id comes from the caller and is passed on as given; it is not replaced by this run's
// own stageId.
void GameScene::showSkinLockLayer(int id, int skinId) {
    if (getChildByTag(kTagSkinLockLayer)) return;
    RefPtr<SkinLockLayer> lock = SkinLockLayer::createWithDelegate(this, id, skinId);
    if (!lock) {
        engine::log("GameScene: the skin lock dialog for stage %d skin %d could not be built", id,
                    skinId);
        return;
    }
    addChild(lock.get(), kTagSkinLockLayer, kTagSkinLockLayer);
}

engine::Menu* GameScene::getPauseMenu() {
    return getChildByTag<engine::Menu>(kTagPauseMenu);
}

void GameScene::setTouchEnables(bool enabled) {
    if (engine::Menu* menu = getPauseMenu()) menu->setEnabled(enabled);
}

void GameScene::closeSplashLayer() {
    // Does nothing when no result layer is open, so it can be called at any point of the run.
    if (EndingLayer* ending = getChildByTag<EndingLayer>(kTagEndingLayer))
        ending->closeSplashLayer();
}
