/*
 * Puts up the closing overlay from three children: the dimming, the message picture and a menu
 * with one button. Creation is all or nothing: initWithDelegate stops at the first part that
 * fails, and createWithDelegate then returns null instead of a half-built overlay. A press of the
 * button ends in endTouched.
 */
#include "tutorial/TutorialEndingLayer.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "screens/MenuButtons.h"
#include "tutorial/TutorialOverlayParts.h"

using engine::RefPtr;

namespace {
constexpr const char* kMessageFrame = "tutorial_text_success.png";
constexpr const char* kGoOnFrame = "tutorial_btn_game.png";
constexpr float kMenuHeightShare = 0.25f;
}  // namespace

RefPtr<TutorialEndingLayer> TutorialEndingLayer::createWithDelegate(
    TutorialEndingDelegate* delegate) {
    RefPtr<TutorialEndingLayer> layer(new TutorialEndingLayer());
    if (!layer->initWithDelegate(delegate)) return nullptr;
    return layer;
}

bool TutorialEndingLayer::initWithDelegate(TutorialEndingDelegate* endingDelegate) {
    if (!ModalLayer::init()) return false;
    delegate = endingDelegate;
    return setBG() && setMenu();
}

bool TutorialEndingLayer::setBG() {
    return addTutorialDimming(this, winSize);
}

bool TutorialEndingLayer::setMenu() {
    RefPtr<engine::Sprite> message = engine::Sprite::createWithSpriteFrameName(kMessageFrame);
    RefPtr<engine::MenuItemSprite> goOn =
        makeGreyPressButton(kGoOnFrame, [this](engine::MenuItem*) { endTouched(); });
    if (!message || !goOn) return false;
    // Anchored at its bottom centre, the picture grows upward from the middle of the window and
    // leaves the lower half to the button.
    message->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    message->setPosition(winCenter);
    addChild(message.get(), kTagMessage, kTagMessage);

    goOn->setPosition(0.f, 0.f);
    RefPtr<engine::Menu> menu = engine::Menu::create({goOn.get()});
    if (!menu) return false;
    menu->setPosition(winSize.width * 0.5f, winSize.height * kMenuHeightShare);
    addChild(menu.get(), kTagMenu, kTagMenu);
    return true;
}

bool TutorialEndingLayer::onTouchBegan(engine::Touch*) {
    engine::log("TutorialEndingLayer::%s", "onTouchBegan");
    return true;
}

// The delegate is told first, while the overlay is still open; without one the button only closes
// it.
void TutorialEndingLayer::endTouched() {
    if (delegate) delegate->endTouched();
    menuCloseCallBack();
}
