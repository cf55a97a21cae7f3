/*
 * Builds a dimmed overlay with a question picture above a two-button menu, and passes the player's
 * answer to a delegate. Creation runs the base set-up, then the dimming, then the question and
 * menu, and the first failing step makes the whole creation return null. The delegate is held as a
 * plain pointer, so it must outlive the overlay or at least its last button press.
 */
#include "tutorial/TutorialSkipLayer.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/NativeInterface.h"
#include "screens/MenuButtons.h"
#include "tutorial/TutorialOverlayParts.h"

using engine::RefPtr;

namespace {
constexpr const char* kQuestionFrame = "tutorial_skip_text.png";
constexpr const char* kNoFrame = "tutorial_skip_btn_no.png";
constexpr const char* kYesFrame = "tutorial_skip_btn_yes.png";
constexpr int kIconAdHidden = 0;
constexpr float kButtonSpacing = 12.5f;
constexpr float kMenuHeightShare = 0.25f;
constexpr float kMenuRaiseByButton = 0.75f;
}  // namespace

RefPtr<TutorialSkipLayer> TutorialSkipLayer::createWithDelegate(SkipDelegate* delegate) {
    RefPtr<TutorialSkipLayer> layer(new TutorialSkipLayer());
    if (!layer->initWithDelegate(delegate)) return nullptr;
    return layer;
}

bool TutorialSkipLayer::initWithDelegate(SkipDelegate* skipDelegate) {
    if (!ModalLayer::init()) return false;
    delegate = skipDelegate;
    return setBG() && setMenu();
}

bool TutorialSkipLayer::setBG() {
    return addTutorialDimming(this, winSize);
}

bool TutorialSkipLayer::setMenu() {
    RefPtr<engine::Sprite> question = engine::Sprite::createWithSpriteFrameName(kQuestionFrame);
    RefPtr<engine::MenuItemSprite> no =
        makeGreyPressButton(kNoFrame, [this](engine::MenuItem*) { restartTouched(); });
    RefPtr<engine::MenuItemSprite> yes =
        makeGreyPressButton(kYesFrame, [this](engine::MenuItem*) { endTouched(); });
    // Checked before anything is attached, since the lines below use all three pictures without
    // further tests.
    if (!question || !no || !yes) return false;
    // With the anchor at the bottom middle, the picture stands on the window's centre and extends
    // upward, leaving the lower half to the buttons.
    question->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    question->setPosition(winCenter);
    addChild(question.get(), kTagQuestion, kTagQuestion);

    no->setTag(kTagNoButton);
    yes->setTag(kTagYesButton);
    RefPtr<engine::Menu> menu = engine::Menu::create({no.get(), yes.get()});
    if (!menu) return false;
    menu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    // The raise follows the yes button's height: a window 480 high and a button 40 high give 120 +
    // 30 = 150.
    menu->setPosition(winSize.width * 0.5f, winSize.height * kMenuHeightShare +
                                                yes->getContentSize().height * kMenuRaiseByButton);
    addChild(menu.get(), kTagMenu, kTagMenu);
    return true;
}

bool TutorialSkipLayer::onTouchBegan(engine::Touch*) {
    engine::log("TutorialSkipLayer::%s", "onTouchBegan");
    return true;
}

void TutorialSkipLayer::onEnter() {
    ModalLayer::onEnter();
    PlatformExt::NativeInterface::showIconAd(kIconAdHidden);
}

void TutorialSkipLayer::onExit() {
    PlatformExt::NativeInterface::showIconAd(kIconAdHidden);
    ModalLayer::onExit();
}

void TutorialSkipLayer::restartTouched() {
    // A null delegate is allowed, and the button then just closes the overlay. The delegate must
    // not destroy this layer during the call, because the close still runs on it afterwards.
    if (delegate) delegate->restartTouched();
    menuCloseCallBack();
}

void TutorialSkipLayer::endTouched() {
    if (delegate) delegate->endTouched();
    menuCloseCallBack();
}
