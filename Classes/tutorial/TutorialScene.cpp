/*
 * Builds the tutorial as a set of tagged children and steers it through the calls they send back.
 * The scene keeps no pointers to these children: it looks them up by tag when it needs them and
 * skips the step if one is missing. The help overlay calls startGame, the play layer then reports
 * points and its end through updateScore and endGame, and the skip button leads through
 * skipButtonTapped and skipTouched to pauseGame. The skip confirmation answers with restartTouched
 * or endTouched, and endTouched hands over to goToNextScene. The flags isGameStart, isGameOver and
 * isLeaving turn away calls that come twice or too late.
 */
#include "tutorial/TutorialScene.h"

#include "CommonFunction.h"
#include "GameConstants.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "game/GameScene.h"
#include "game/RunPause.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "screens/MenuButtons.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "tutorial/TutorialEndingLayer.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialOverlayParts.h"
#include "tutorial/TutorialSkipLayer.h"

using engine::RefPtr;

namespace {

constexpr const char* kEnterSound = "SE_Enter.wav";
constexpr const char* kPointSound = "coin03.mp3";
constexpr const char* kFingerFrame = "tutorial_finger_1.png";
constexpr const char* kFingerAnimation = "tutorial_finger_%d.png";
constexpr const char* kStatusFrame = "tutorial_text_tutorial.png";
constexpr const char* kSkipFrame = "tutorial_btn_skip.png";
constexpr int kIconAdHidden = 0;
constexpr int kFirstStageId = 1;

constexpr uint8_t kTransparent = 0;
// Opacities run from 0 to 255, so 217 is about 85 % and the hint's 204 is 80 %.
constexpr uint8_t kScoreOpacity = 217;
constexpr uint8_t kHintOpacity = 204;

constexpr float kFingerHeightShare = 0.2f;
constexpr float kFingerFadeSeconds = 0.15f;
constexpr float kFingerFrameSeconds = 0.7f;
constexpr float kHintTopMargin = 105.f;
constexpr float kHintFadeSeconds = 0.5f;
constexpr float kHintHoldSeconds = 1.f;
constexpr float kMarkRightMargin = 12.5f;
constexpr float kScoreRightMargin = 5.f;
constexpr float kScoreBelowMark = 15.f;
constexpr float kTopMargin = 15.f;
constexpr float kSkipLeftMargin = 12.5f;

// Tutorial scenes alive; the sheet stays loaded while there is one.
int liveTutorials = 0;

}  // namespace

RefPtr<engine::Scene> TutorialScene::createScene(int transitionScene) {
    RefPtr<TutorialScene> tutorial = create(transitionScene);
    if (!tutorial) {
        engine::log("TutorialScene: the tutorial could not be built");
        return nullptr;
    }
    RefPtr<engine::Scene> scene = engine::Scene::create();
    if (!scene) return nullptr;
    tutorial->setTag(kTagInScene);
    scene->addChild(tutorial.get(), 0, kTagInScene);
    return scene;
}

// The constructor has already counted this scene when building starts, so a failed build must drop
// the object: its destructor takes the count back and unloads the sheet if no other tutorial is
// alive.
RefPtr<TutorialScene> TutorialScene::create(int transitionScene) {
    RefPtr<TutorialScene> tutorial(new TutorialScene());
    if (!tutorial->initWithTransitionScene(transitionScene)) return nullptr;
    return tutorial;
}

TutorialScene::TutorialScene() {
    // Before any sprite of the tutorial is made.
    if (liveTutorials++ == 0)
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
}

// Mirrors the constructor's count. With two tutorials alive, the first to go takes the count from
// 2 to 1 and returns early; the second takes it to 0 and unloads the frames and their texture.
TutorialScene::~TutorialScene() {
    if (--liveTutorials > 0) return;
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}

bool TutorialScene::initWithTransitionScene(int transitionSceneCode) {
    if (!engine::Layer::init()) return false;
    // Needed before setLayers and setSprites, which size and place their nodes from it.
    winSize = engine::Director::getInstance().getVisibleSize();
    winCenter = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    transitionScene = transitionSceneCode;
    score = 0;
    isSuccess = isGameStart = isGameOver = isGamePause = false;
    if (!setLayers() || !setSprites()) {
        engine::log("TutorialScene: a part of the tutorial could not be built");
        return false;
    }
    // Must follow setSprites, because it finds the skip menu by its tag. The button stays off
    // until startGame, so the play cannot be skipped from behind the help overlay.
    setTouchEnables(false);
    // Reached only when every part was built; a failed build leaves the stored flag as it was.
    PrivateUserDefault::setIsTutorialDone(true);
    return true;
}

bool TutorialScene::setLayers() {
    RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height);
    RefPtr<TutorialLayer> play = TutorialLayer::create();
    if (!background || !play) return false;
    addChild(background.get(), kTagBackground, kTagBackground);
    play->setPosition(0.f, 0.f);
    addChild(play.get(), kTagTutorialLayer, kTagTutorialLayer);
    return true;
}

// Makes the finger, the mark and the counter before adding any of them, then adds the skip menu
// and last the help overlay. The finger and the mark wait at opacity 0 for their show methods,
// while the counter already has its final opacity and is hidden by its visibility instead.
bool TutorialScene::setSprites() {
    RefPtr<engine::Sprite> finger = engine::Sprite::createWithSpriteFrameName(kFingerFrame);
    RefPtr<engine::Sprite> mark = engine::Sprite::createWithSpriteFrameName(kStatusFrame);
    RefPtr<engine::Label> counter = engine::Label::createWithBMFont(
        kScoreLargeFont, std::to_string(score), engine::TextHAlignment::Left);
    if (!finger || !mark || !counter) return false;

    finger->setPosition(winSize.width * 0.5f, winSize.height * kFingerHeightShare);
    finger->setOpacity(kTransparent);
    addChild(finger.get(), kTagFinger, kTagFinger);

    mark->setAnchorPoint(engine::Vec2(1.f, 1.f));
    mark->setPosition(winSize.width - kMarkRightMargin, winSize.height - kTopMargin);
    mark->setOpacity(kTransparent);
    addChild(mark.get(), kTagStatusMark, kTagStatusMark);

    // Anchored at its top-right corner, so the counter grows to the left when the score goes from
    // 9 to 10 and keeps its right margin.
    counter->setAnchorPoint(engine::Vec2(1.f, 1.f));
    // Reads the mark's box, so the mark must be placed first. In a window 480 high with a mark 20
    // high, the mark spans 465 down to 445 and the counter's top lands at 430.
    counter->setPosition(winSize.width - kScoreRightMargin,
                         mark->getBoundingBox().getMinY() - kScoreBelowMark);
    counter->setOpacity(kScoreOpacity);
    counter->setVisible(false);
    addChild(counter.get(), kTagScoreLabel, kTagScoreLabel);

    if (!setSkipMenu()) return false;
    RefPtr<TutorialHelpLayer> help = TutorialHelpLayer::createWithDelegate(this);
    if (!help) return false;
    addChild(help.get(), kTagHelpLayer, kTagHelpLayer);
    return true;
}

bool TutorialScene::setSkipMenu() {
    RefPtr<engine::MenuItemSprite> skip =
        makeGreyPressButton(kSkipFrame, [this](engine::MenuItem* item) { skipButtonTapped(item); });
    if (!skip) return false;
    skip->setPosition(0.f, 0.f);
    RefPtr<engine::Menu> menu = engine::Menu::create({skip.get()});
    if (!menu) return false;
    // The button's top-left corner keeps its margins from the window's corner.
    const engine::Size item = skip->getContentSize();
    // For a button 60 wide and 30 high in a window 480 high, the menu sits at x 42.5 and y 450,
    // which puts the button's left edge at 12.5 and its top at 465.
    menu->setPosition(item.width * 0.5f + kSkipLeftMargin,
                      winSize.height - kTopMargin - item.height * 0.5f);
    addChild(menu.get(), kTagSkipMenu, kTagSkipMenu);
    return true;
}

void TutorialScene::onEnter() {
    engine::Layer::onEnter();
    PlatformExt::NativeInterface::showIconAd(kIconAdHidden);
}

// Sent from here and not from the build, so a tutorial that is built but never shown is not
// counted as started.
void TutorialScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    PlatformExt::NativeInterface::sendStartTracking(kTrackingId);
}

TutorialLayer* TutorialScene::getTutorialLayer() const {
    return getChildByTag<TutorialLayer>(kTagTutorialLayer);
}

engine::Label* TutorialScene::getScoreLabel() const {
    return getChildByTag<engine::Label>(kTagScoreLabel);
}

engine::Menu* TutorialScene::getSkipMenu() {
    return getChildByTag<engine::Menu>(kTagSkipMenu);
}

void TutorialScene::setTouchEnables(bool enabled) {
    if (engine::Menu* menu = getSkipMenu()) menu->setEnabled(enabled);
}

// The counter stays hidden at 0 and appears with the first point.
void TutorialScene::updateScore() {
    CommonFunction::myEffectPlayWithFile(kPointSound);
    ++score;
    engine::log("score is %d", score);
    if (engine::Label* counter = getScoreLabel()) {
        counter->setString(std::to_string(score));
        if (!counter->isVisible()) counter->setVisible(true);
    }
}

void TutorialScene::showStatus() {
    if (engine::Node* mark = getStatusMark()) {
        // Clears a blink that is still running, so that repeated calls do not leave two of them
        // driving the same opacity.
        mark->stopAllActions();
        mark->runAction(tutorialBlink());
    }
}

void TutorialScene::hideStatus() {
    if (engine::Node* mark = getStatusMark()) {
        // The blink never ends by itself; left running, it would overwrite the opacity set on the
        // next line.
        mark->stopAllActions();
        mark->setOpacity(kTransparent);
    }
}

void TutorialScene::showFinger() {
    engine::Node* finger = getFinger();
    if (!finger) return;
    finger->stopAllActions();
    // The fade and the endless frame change run side by side: the fade is over after 0.15 s and
    // the animation goes on until hideFinger stops it.
    finger->runAction(engine::FadeIn::create(kFingerFadeSeconds));
    finger->runAction(engine::RepeatForever::create(
        CommonFunction::createAnimate(kFingerAnimation, 1, 2, kFingerFrameSeconds)));
}

void TutorialScene::hideFinger() {
    if (engine::Node* finger = getFinger()) {
        finger->stopAllActions();
        finger->setOpacity(kTransparent);
    }
}

void TutorialScene::showText(const std::string& frameName) {
    // Keeps at most one child under the hint tag. The old hint goes even if the new picture cannot
    // be made, in which case no hint is shown.
    removeChildByTag(kTagHint, true);
    RefPtr<engine::Sprite> hint = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!hint) return;
    hint->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    hint->setPosition(winSize.width * 0.5f, winSize.height - kHintTopMargin);
    hint->setOpacity(kTransparent);
    addChild(hint.get(), kTagHint, kTagHint);
    // 0.5 s in, 1 s held and 0.5 s out make 2 s; the hint then removes itself, so no invisible
    // node is left behind.
    hint->runAction(engine::Sequence::create({
        engine::FadeTo::create(kHintFadeSeconds, kHintOpacity),
        engine::DelayTime::create(kHintHoldSeconds),
        engine::FadeTo::create(kHintFadeSeconds, kTransparent),
        engine::RemoveSelf::create(),
    }));
}

// isGameStart stays set after the play has ended, so this guard also rules out a second play in
// the same tutorial.
void TutorialScene::startGame() {
    if (isGameStart || isLeaving) return;
    if (TutorialLayer* play = getTutorialLayer()) play->gameStart();
    setTouchEnables(true);
    showStatus();
    showFinger();
    isGameStart = true;
}

// The first result stands: after endGame(true), a later endGame(false) returns before it touches
// isSuccess. The achievement is reported for a lost play as well as for a won one.
void TutorialScene::endGame(bool success) {
    if (isGameOver) return;
    isSuccess = success;
    isGameOver = true;
    setTouchEnables(false);
    if (engine::Label* counter = getScoreLabel()) counter->setVisible(false);
    hideStatus();
    reportAchievement();
    // The wait runs as an action of this scene, so the stopAllActions in endTouched also cancels
    // an overlay that is still due.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(kEndingDelaySeconds),
        engine::CallFunc::create([this] { displayEndingLayer(); }),
    }));
}

void TutorialScene::displayEndingLayer() {
    setTouchEnables(false);
    if (getChildByTag(kTagEndingLayer)) return;
    RefPtr<TutorialEndingLayer> ending = TutorialEndingLayer::createWithDelegate(this);
    // With the skip button off and no closing overlay, the player would have no way out, so the
    // scene leaves by itself.
    if (!ending) {
        engine::log("TutorialScene: the closing overlay could not be built; leaving");
        endTouched();
        return;
    }
    addChild(ending.get(), kTagEndingLayer, kTagEndingLayer);
}

void TutorialScene::reportAchievement() {
    PlatformExt::NativeInterface::reportAchievementAndroid(kAchievementKind, kAchievementValue);
}

void TutorialScene::skipButtonTapped(engine::MenuItem* item) {
    // One press at a time: the button comes back with the play.
    setTouchEnables(false);
    // The press lasts 0.1 + 0.025 + 0.05 = 0.175 s and the play runs on meanwhile, which is why
    // skipTouched checks the state again.
    item->runAction(tutorialButtonPress([this] { skipTouched(); }));
}

void TutorialScene::skipTouched() {
    // The play may have ended while the button was pressed.
    if (!isGameStart || isGameOver || isLeaving) return;
    // Comes before the enter sound, which would otherwise be paused along with the other effects.
    engine::AudioEngine::getInstance().pauseAllEffects();
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    pauseGame();
}

// Builds the overlay before anything is paused, so a failure leaves the play running and only has
// to turn the skip button back on. A repeated call finds the overlay by its tag and adds no second
// one.
void TutorialScene::pauseGame() {
    if (!getChildByTag(kTagSkipLayer)) {
        RefPtr<TutorialSkipLayer> confirmation = TutorialSkipLayer::createWithDelegate(this);
        if (!confirmation) {
            engine::log("TutorialScene: the skip confirmation could not be built; play goes on");
            setTouchEnables(true);
            return;
        }
        addChild(confirmation.get(), kTagSkipLayer, kTagSkipLayer);
    }
    setTouchEnables(false);
    isGamePause = true;
    // Must be matched by a releaseFrames, which both answers to the question make: restartTouched
    // and endTouched.
    runpause::holdFrames();
    if (TutorialLayer* play = getTutorialLayer()) play->pause();
    engine::AudioEngine::getInstance().pauseBackgroundMusic();
}

void TutorialScene::restartTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    isGamePause = false;
    runpause::releaseFrames();
    if (TutorialLayer* play = getTutorialLayer()) play->resume();
    setTouchEnables(true);
}

// Shared by every overlay that lets the player leave, so it releases the frames even where
// pauseGame never ran.
void TutorialScene::endTouched() {
    if (isLeaving) return;
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    stopAllActions();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    // Makes an endGame that still arrives during the leave return at once, so it reports no
    // achievement and schedules no overlay.
    isGameOver = true;
    runpause::releaseFrames();
    goToNextScene();
}

// Code 1 leads to the stage selection, 2 to stage 1, and any other value leaves next null and so
// falls through to the title. The title also stands in when the requested screen cannot be built.
void TutorialScene::goToNextScene() {
    if (isLeaving) return;
    RefPtr<engine::Scene> next;
    switch (transitionScene) {
        case kTransitionToStageSelect:
            next = StageScene::createScene(false);
            break;
        case kTransitionToStage1:
            next = GameScene::createScene(kFirstStageId, GameScene::Start);
            break;
        default:
            break;
    }
    if (!next) {
        // Logs only a failed build; for the other codes a null next is the normal route to the
        // title.
        if (transitionScene == kTransitionToStageSelect || transitionScene == kTransitionToStage1)
            engine::log("TutorialScene: next scene %d could not be built; going to the title",
                        transitionScene);
        next = TitleScene::createScene();
    }
    if (!next) {
        engine::log("TutorialScene: the title could not be built; staying in the tutorial");
        return;
    }
    // Set only once there is a scene to go to, so that after a failure a later request to leave
    // can try again. From here on it blocks startGame, skipTouched and further leaves during the
    // 0.3 s fade.
    isLeaving = true;
    setTouchEnables(false);
    engine::Director::getInstance().replaceScene(next.get(), kLeaveFadeSeconds);
}
