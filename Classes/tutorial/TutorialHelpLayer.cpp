/*
 * Shows the how-to pictures and turns the player's first choice into one of two ways out. A tap
 * reaches onTouchBegan, which fades the overlay, calls startGame on the delegate and closes it.
 * The skip button goes through skipButtonTapped and a press animation to skipTouched, which calls
 * endTouched on the delegate. Both ways test and set isChoiceMade before their animation starts,
 * so they cannot both run.
 */
#include "tutorial/TutorialHelpLayer.h"

#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/NativeInterface.h"
#include "tutorial/TutorialOverlayParts.h"

using engine::RefPtr;

namespace {
constexpr const char* kHelpFrame = "tutorial_help.png";
constexpr const char* kTitleFrame = "tutorial_help_title.png";
constexpr const char* kStartFrame = "tutorial_help_start.png";
constexpr const char* kSkipFrame = "tutorial_btn_skip.png";
constexpr int kIconAdHidden = 0;
constexpr float kTitleAboveHelp = 5.f;
constexpr float kStartBelowHelp = 40.f;
constexpr float kTabletSkipScale = 0.75f;
}  // namespace

RefPtr<TutorialHelpLayer> TutorialHelpLayer::createWithDelegate(TutorialHelpDelegate* delegate) {
    RefPtr<TutorialHelpLayer> layer(new TutorialHelpLayer());
    if (!layer->initWithDelegate(delegate)) return nullptr;
    return layer;
}

bool TutorialHelpLayer::initWithDelegate(TutorialHelpDelegate* helpDelegate) {
    if (!ModalLayer::init()) return false;
    delegate = helpDelegate;
    // The closing fade takes the whole overlay with it.
    setCascadeOpacityEnabled(true);
    return setBG() && setSkipMenu() && setHelpSprite();
}

bool TutorialHelpLayer::setBG() {
    return addTutorialDimming(this, winSize);
}

// The delegate's skip menu must exist and be placed before this overlay is created, because its
// position is read just once, here. Without it the button's menu stands at the origin.
bool TutorialHelpLayer::setSkipMenu() {
    RefPtr<engine::Sprite> image = engine::Sprite::createWithSpriteFrameName(kSkipFrame);
    if (!image) return false;
    RefPtr<engine::MenuItemSprite> skip = engine::MenuItemSprite::create(
        image.get(), nullptr, [this](engine::MenuItem* item) { skipButtonTapped(item); });
    if (!skip) return false;
    const bool isTablet = engine::Director::getInstance().getPlatform() == engine::Platform::IPad;
    skip->setScale(isTablet ? kTabletSkipScale : 1.f);
    skip->setPosition(0.f, 0.f);
    RefPtr<engine::Menu> menu = engine::Menu::create({skip.get()});
    if (!menu) return false;
    // Over the scene's own skip button.
    engine::Menu* sceneSkip = delegate ? delegate->getSkipMenu() : nullptr;
    menu->setPosition(sceneSkip ? sceneSkip->getPosition() : engine::Vec2());
    addChild(menu.get(), kTagSkipMenu, kTagSkipMenu);
    return true;
}

bool TutorialHelpLayer::setHelpSprite() {
    RefPtr<engine::Sprite> help = engine::Sprite::createWithSpriteFrameName(kHelpFrame);
    RefPtr<engine::Sprite> title = engine::Sprite::createWithSpriteFrameName(kTitleFrame);
    RefPtr<engine::Sprite> start = engine::Sprite::createWithSpriteFrameName(kStartFrame);
    if (!help || !title || !start) return false;
    help->setPosition(winCenter);
    addChild(help.get(), kTagHelpPicture, kTagHelpPicture);
    // Read after the picture is placed, since the title and the start call are laid out from its
    // edges: with a box from y 100 to 380 the title's bottom edge stands at 385 and the start
    // call's at 60.
    const engine::Rect helpBox = help->getBoundingBox();

    title->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    title->setPosition(winSize.width * 0.5f, helpBox.getMaxY() + kTitleAboveHelp);
    addChild(title.get(), kTagTitle, kTagTitle);

    start->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    start->setPosition(winSize.width * 0.5f, helpBox.getMinY() - kStartBelowHelp);
    addChild(start.get(), kTagStartCall, kTagStartCall);
    start->runAction(tutorialBlink());
    return true;
}

bool TutorialHelpLayer::onTouchBegan(engine::Touch*) {
    if (isChoiceMade) return true;
    isChoiceMade = true;
    // isChoiceMade already makes a press on the button void; disabling the menu also keeps the
    // button from reacting during the fade.
    if (auto* menu = getChildByTag<engine::Menu>(kTagSkipMenu)) menu->setEnabled(false);
    runAction(engine::Sequence::create({
        engine::FadeOut::create(kFadeOutSeconds),
        engine::CallFunc::create([this] {
            // Runs when the fade is over, 0.1 seconds after the tap, and before the closing, so
            // the play is started by the time the overlay goes.
            if (delegate) delegate->startGame();
            menuCloseCallBack();
        }),
    }));
    return true;
}

void TutorialHelpLayer::skipButtonTapped(engine::MenuItem* item) {
    // Without a delegate there is nowhere to leave to: the choice stays open for a tap to start.
    if (isChoiceMade || !delegate) return;
    // Set before the press animation, which lasts 0.1 + 0.025 + 0.05 = 0.175 seconds: a tap in
    // that time must not start the play that is about to be left.
    isChoiceMade = true;
    item->runAction(tutorialButtonPress([this] { skipTouched(); }));
}

void TutorialHelpLayer::skipTouched() {
    if (delegate) delegate->endTouched();
}

void TutorialHelpLayer::onExit() {
    PlatformExt::NativeInterface::showIconAd(kIconAdHidden);
    ModalLayer::onExit();
}
