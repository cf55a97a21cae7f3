/*
 * Builds the stage select from saved progress and turns touches into scene changes.
 * initWithAdSplash grows the saved stage total first, and the grid built after it relies on both
 * that total and newStagesCount. setStages reads the progress of the whole list, lets
 * classifyStages decide the kinds and has makeStageButton build the buttons. A touch finds its
 * stage through the button's tag, then starts the game or opens the lock dialog. Buttons are not
 * refreshed in place: unlockTouched saves the unlock and replaces the scene with a newly built
 * one, so the save must come first.
 */
#include "screens/StageScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameScene.h"
#include "platform/AdInterstitialUtil.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/ClippedScrolledMenu.h"
#include "screens/LockLayer.h"
#include "screens/MenuButtons.h"
#include "screens/TitleScene.h"

namespace {
constexpr const char* kSheet = "select_gameimage.plist";
constexpr const char* kEnterSound = "SE_Enter.wav";
constexpr const char* kStageButtonFrame = "select_btn_stage_back.png";
constexpr int kIconAdHidden = 0;
constexpr float kTextGapShare = 0.75f;  // of the title's height, between the title and the text
// Heights of the label centres as shares of the button's height. A cleared button holds two
// labels, so on one 50 units high the number sits at 31 and the clear count at 13; an open button
// has its number alone, at 25.
constexpr float kClearedNumberHeightShare = 0.62f;
constexpr float kOpenNumberHeightShare = 0.5f;
constexpr float kCountHeightShare = 0.26f;
constexpr float kMaxNumberAspect = 2.f;
// New button n, counted from 1, starts to grow after 0.2 + 0.1 * n seconds. The first waits 0.3 s,
// the 30th 3.2 s and the 40th 4.2 s, and each takes 0.1 s to reach full size.
constexpr float kPopInFirstDelaySeconds = 0.2f;
constexpr float kPopInStepSeconds = 0.1f;
constexpr float kPopInSeconds = 0.1f;
constexpr int kLabelZ = 1;

// Both cleared kinds share the same layout of number and clear count; they differ in colours and
// in the rainbow animation.
bool isCleared(StageButtonKind kind) {
    return kind == StageButtonKind::Cleared || kind == StageButtonKind::ClearedRainbow;
}

// A label on a stage button, kept no wider than twice its height.
bool addButtonLabel(engine::Node* button, const char* font, const std::string& text,
                    const engine::Color3B& color, float heightShare, bool narrow) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithBMFont(font, text, engine::TextHAlignment::Center);
    if (!label) return false;
    label->setColor(color);
    const engine::Size& size = button->getContentSize();
    label->setPosition(size.width * 0.5f, size.height * heightShare);
    const engine::Size& textSize = label->getContentSize();
    // Only the width is squeezed, so the digits keep their height. A text 90 wide and 30 high gets
    // a horizontal scale of 2 * 30 / 90, about 0.67, and is shown 60 wide. The test for a positive
    // width keeps the division defined for an empty text.
    if (narrow && textSize.width > kMaxNumberAspect * textSize.height && textSize.width > 0.f) {
        label->setScaleX(kMaxNumberAspect * textSize.height / textSize.width);
    }
    button->addChild(label.get(), kLabelZ);
    return true;
}
}  // namespace

// The StageScene is itself a child of a plain scene, and that outer scene is what the Director
// receives. If either part is missing the result is null, and the callers here then stay on the
// screen they have.
engine::RefPtr<engine::Scene> StageScene::createScene(bool withAdSplash) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<StageScene> stages = createWithAdSplash(withAdSplash);
    if (!scene || !stages) return nullptr;
    stages->setTag(kSceneTag);
    scene->addChild(stages.get(), 0, kSceneTag);
    return scene;
}

engine::RefPtr<StageScene> StageScene::createWithAdSplash(bool withAdSplash) {
    engine::RefPtr<StageScene> stages(new StageScene());
    if (!stages->initWithAdSplash(withAdSplash)) return nullptr;
    return stages;
}

// The sheet has to be loaded before init runs, because the set methods look up their sprites by
// frame name. A sheet that is already loaded is not read again on a rebuild.
StageScene::StageScene() {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.isSheetLoaded(kSheet)) cache.addSpriteFramesWithFile(kSheet);
}

bool StageScene::initWithAdSplash(bool adSplash) {
    if (!engine::Scene::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    withAdSplash = adSplash;
    // Read before checkNewStages, which overwrites the saved total. It serves only the log line
    // below, for example "70 -> 100".
    const int oldTotal = SavedRange::totalStages(PrivateUserDefault::getTotalStages());
    newStagesCount = checkNewStages();
    if (newStagesCount > 0) {
        engine::log("add new stage!");
        engine::log("total stage: %d -> %d", oldTotal, oldTotal + newStagesCount);
    }
    // The chain stops at the first part that fails, and the factory then returns null instead of a
    // half-built screen. The parts use winSize and centerPosition, so those must be set above.
    return setBG() && setTopParts() && setStages();
}

// With 70 stages, ids 30 to 70 must all be cleared, and the total becomes 100; the next growth
// then needs ids 60 to 100 and leads to 140. The new total is saved at once, so a later build does
// not add the same stages again while they are still uncleared.
int StageScene::checkNewStages() {
    const int total = SavedRange::totalStages(PrivateUserDefault::getTotalStages());
    const int added =
        stagesToAdd(total, [](int id) { return PrivateUserDefault::getStageCleared(id); });
    if (added > 0) PrivateUserDefault::setTotalStages(total + added);
    return added;
}

bool StageScene::setBG() {
    engine::RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height);
    if (!background) return false;
    addChild(background.get(), kTagBackground, kTagBackground);
    return true;
}

bool StageScene::setTopParts() {
    engine::RefPtr<engine::MenuItemSprite> back =
        makeGreyPressButton("select_btn_back.png", [this](engine::MenuItem*) { backTouched(); });
    if (!back) return false;
    const engine::Size& backSize = back->getContentSize();
    // The margin follows the picture's own size: the button is placed one full button width from
    // the left edge and one full height below the top.
    back->setPosition(backSize.width, winSize.height - backSize.height);
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithArray({back.get()});
    if (!menu) return false;
    menu->setPosition(0.f, 0.f);
    addChild(menu.get(), kTagBackMenu, kTagBackMenu);

    engine::RefPtr<engine::Sprite> title =
        engine::Sprite::createWithSpriteFrameName("select_title.png");
    engine::RefPtr<engine::Sprite> text =
        engine::Sprite::createWithSpriteFrameName("select_text.png");
    if (!title || !text) return false;
    title->setPosition(centerPosition.x, back->getPositionY());
    addChild(title.get(), kTagTitle, kTagTitle);
    const float titleHeight = title->getContentSize().height;
    // The text is placed by its bottom edge, measured down from the title. With a title 40 high
    // whose lower edge is at y 380, the text's bottom is at 380 - 30 = 350, and a text 20 high is
    // positioned at y 360.
    const float textBottom = title->getBoundingBox().getMinY() - kTextGapShare * titleHeight;
    text->setPosition(centerPosition.x, textBottom + text->getContentSize().height * 0.5f);
    addChild(text.get(), kTagText, kTagText);
    return true;
}

bool StageScene::setStages() {
    const bool iPad = engine::Director::getInstance().getPlatform() == engine::Platform::IPad;
    const float bottom = iPad ? kGridBottomIPad : kGridBottom;
    // The height subtracts kGridBottom on every platform. A window 480 high gives 0.85 * 480 - 50
    // = 358. On iPad the view has the same height but starts at 25, so its top edge is 25 units
    // lower as well.
    const engine::Size viewSize(winSize.width, kGridHeightShare * winSize.height - kGridBottom);
    engine::RefPtr<engine::ScrollView> view = engine::ScrollView::create(viewSize);
    if (!view) return false;
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setBounceable(true);
    view->setPosition(0.f, bottom);
    addChild(view.get(), kTagScrollView, kTagScrollView);

    // The stored total sizes the grid, so it is held to its range first.
    const int total = SavedRange::totalStages(PrivateUserDefault::getTotalStages());
    const StageGridLayout layout(winSize.width, total);
    // The total read above already includes the stages added by this build, so subtracting them
    // gives the last id that was there before. When nothing was added this equals total and no
    // button pops in.
    const int lastOld = total - newStagesCount;

    std::vector<StageProgress> progress(static_cast<size_t>(total));
    // Starting at 1 keeps the opening position valid when no stage is saved as unlocked.
    int highestUnlocked = 1;
    // Progress is collected for the whole list before any button is made, because a stage's kind
    // depends on how many open or unlockable stages come before it. Ids start at 1 and the vector
    // at 0, hence id - 1.
    for (int id = 1; id <= total; ++id) {
        StageProgress& stage = progress[static_cast<size_t>(id - 1)];
        stage.unlocked = PrivateUserDefault::getStageUnlocked(id);
        stage.cleared = PrivateUserDefault::getStageCleared(id);
        stage.clearCount =
            SavedRange::count(PrivateUserDefault::getClearCount(id), "ClearCount_%d", id);
        stage.unlockedSkin =
            SavedRange::skin(PrivateUserDefault::getUnlockedSkin(id), "UnlockedSkin_%d", id);
        if (stage.unlocked && id > highestUnlocked) highestUnlocked = id;
    }
    const std::vector<StageButtonKind> kinds = classifyStages(progress);

    // buttons owns the items while the grid is being built; items holds plain pointers to the same
    // objects for the menu's factory. Without buttons, each pointer would outlive the loop
    // variable that owned its button.
    std::vector<engine::RefPtr<engine::MenuItemSprite>> buttons;
    std::vector<engine::MenuItem*> items;
    buttons.reserve(progress.size());
    items.reserve(progress.size());
    for (int id = 1; id <= total; ++id) {
        const size_t index = static_cast<size_t>(id - 1);
        engine::RefPtr<engine::MenuItemSprite> button =
            makeStageButton(id, kinds[index], progress[index]);
        if (!button) return false;
        button->setPosition(layout.buttonCentre(id));
        if (newStagesCount > 0 && id > lastOld) {
            // The button stays at zero scale, and so invisible, until its delay has passed.
            button->setScale(0.f);
            const float delay =
                static_cast<float>(id - lastOld) * kPopInStepSeconds + kPopInFirstDelaySeconds;
            button->runAction(engine::Sequence::create(
                {engine::DelayTime::create(delay), engine::ScaleTo::create(kPopInSeconds, 1.f)}));
        }
        // The plain pointer must be taken before the move on the next line empties button.
        items.push_back(button.get());
        buttons.push_back(std::move(button));
    }

    engine::RefPtr<ClippedScrolledMenu> menu = ClippedScrolledMenu::createWithArray(items);
    if (!menu) return false;
    menu->setPosition(0.f, 0.f);
    view->getContainer()->addChild(menu.get(), kTagGridMenu, kTagGridMenu);
    view->setContentSize(engine::Size(viewSize.width, layout.contentHeight));
    // The content's bottom lies below the view's bottom, so the offset is negative. Content 1000
    // high in a view 358 high shows its top at -642. The offset is set after the content size it
    // relates to.
    view->setContentOffset(
        engine::Vec2(0.f, -layout.initialOffset(viewSize.height, highestUnlocked)));
    return true;
}

// Puts a button together from its kind: open and cleared stages show a number, cleared ones also a
// clear count, and unlockable or locked ones a picture instead. One missing part makes the result
// null, which makes setStages fail and with it the whole scene.
engine::RefPtr<engine::MenuItemSprite> StageScene::makeStageButton(int stageId,
                                                                   StageButtonKind kind,
                                                                   const StageProgress& stage) {
    const StageButtonLook look = stageButtonLook(kind, stage.unlockedSkin);
    engine::RefPtr<engine::MenuItemSprite> button =
        makeTintedButton(kStageButtonFrame, look.normal, look.pressed,
                         [this](engine::MenuItem* sender) { stageTouched(sender); });
    if (!button) return nullptr;
    // The tag is the link back to the stage: stageTouched reads the id from it, and getStageButton
    // searches by it.
    button->setTag(stageId);
    if (kind == StageButtonKind::ClearedRainbow) {
        // The animation runs on the normal image alone, so the pressed image and the labels keep
        // the colours set from the look.
        button->getNormalImage()->runAction(SkinFunction::createRainbowAnimation());
    }
    if (kind == StageButtonKind::Open || isCleared(kind)) {
        const float numberHeight =
            isCleared(kind) ? kClearedNumberHeightShare : kOpenNumberHeightShare;
        if (!addButtonLabel(button.get(), kSelectStageFont, std::to_string(stageId), look.label,
                            numberHeight, true)) {
            return nullptr;
        }
    }
    if (isCleared(kind) &&
        !addButtonLabel(button.get(), kSelectCountFont, clearCountText(stage.clearCount),
                        look.label, kCountHeightShare, false)) {
        return nullptr;
    }
    if (kind == StageButtonKind::Unlockable || kind == StageButtonKind::Locked) {
        engine::RefPtr<engine::Sprite> overlay = engine::Sprite::createWithSpriteFrameName(
            kind == StageButtonKind::Unlockable ? "select_btn_stage_unlocked.png"
                                                : "select_btn_stage_locked.png");
        if (!overlay) return nullptr;
        const engine::Size& size = button->getContentSize();
        overlay->setPosition(size.width * 0.5f, size.height * 0.5f);
        button->addChild(overlay.get(), kLabelZ);
    }
    button->setEnabled(look.enabled);
    return button;
}

// Asks the saved data, not the kind the button was drawn with, whether the stage is unlocked. An
// unlock saved after the grid was built therefore counts at once.
void StageScene::stageTouched(engine::MenuItem* sender) {
    if (!sender) return;
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    const int stageId = sender->getTag();
    if (PrivateUserDefault::getStageUnlocked(stageId)) {
        startWithStage(stageId);
        return;
    }
    // One dialog at a time: a second touch while it is shown is ignored. The dialog gets this
    // scene as its delegate.
    if (getChildByTag(kTagLockLayer)) return;
    engine::RefPtr<LockLayer> lock = LockLayer::createWithDelegate(this, stageId);
    if (!lock) return;
    addChild(lock.get(), kTagLockLayer, kTagLockLayer);
}

void StageScene::startWithStage(int stageId) {
    // The next scene is built before the current one is given up, so a failure leaves the player
    // on the stage select with a log entry.
    engine::RefPtr<engine::Scene> game =
        GameScene::createScene(stageId, GameScene::GameStatus::Start);
    if (!game) {
        engine::log("StageScene: the game scene of stage %d could not be built", stageId);
        return;
    }
    engine::Director::getInstance().replaceScene(game.get(), kFadeSeconds);
}

void StageScene::backTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    engine::RefPtr<engine::Scene> title = TitleScene::createScene();
    if (!title) {
        engine::log("StageScene: the title could not be built");
        return;
    }
    engine::Director::getInstance().replaceScene(title.get(), kFadeSeconds);
}

void StageScene::unlockTouched(int stageId) {
    // Saved before createScene, which reads the progress again to decide every button's kind. If
    // the rebuild fails, the unlock is still stored, and the next touch on that stage starts it.
    PrivateUserDefault::setStageUnlocked(stageId, true);
    if (auto* lock = getChildByTag<LockLayer>(kTagLockLayer)) lock->removeFromParent(true);
    // Passing false leaves out the interstitial check after this rebuild.
    engine::RefPtr<engine::Scene> next = createScene(false);
    if (!next) {
        engine::log("StageScene: the stage select could not be rebuilt");
        return;
    }
    engine::Director::getInstance().replaceScene(next.get(), kFadeSeconds);
}

void StageScene::onEnter() {
    engine::Scene::onEnter();
    // Replaces the icon advert state 1 that the title screen sets, each time this scene is
    // entered.
    PlatformExt::NativeInterface::showIconAd(kIconAdHidden);
}

void StageScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    if (!withAdSplash) return;
    // The check waits a further 0.15 s after the fade. The callback captures nothing, so it does
    // not depend on this scene's members, and it allows for a null pacing instance.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kAdCheckDelaySeconds), engine::CallFunc::create([] {
             if (AdInterstitialUtil* pacing = AdInterstitialUtil::getInstance())
                 pacing->showAdSplashTitle();
         })}));
}

engine::ScrollView* StageScene::getScrollView() const {
    return getChildByTag<engine::ScrollView>(kTagScrollView);
}

// The buttons are not direct children: the path goes from the scroll view through its content
// container to the grid menu. The answer is null for an id outside the list, or when the grid has
// not been built.
engine::MenuItem* StageScene::getStageButton(int stageId) const {
    engine::ScrollView* view = getScrollView();
    engine::Node* menu = view ? view->getContainer()->getChildByTag(kTagGridMenu) : nullptr;
    return menu ? menu->getChildByTag<engine::MenuItem>(stageId) : nullptr;
}
