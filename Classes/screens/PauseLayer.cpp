/*
 * Lays out the pause pop-up and forwards its two buttons to the delegate. createWithDelegate
 * stores the delegate and builds the children; from then on the layer acts only on button taps and
 * on entering or leaving the scene. Both buttons end in menuCloseCallBack, with or without a
 * delegate.
 */
#include "screens/PauseLayer.h"

#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/NativeInterface.h"
#include "screens/MenuButtons.h"

using engine::RefPtr;

namespace {

constexpr uint8_t kBackgroundOpacity = 128;
}  // namespace

RefPtr<PauseLayer> PauseLayer::createWithDelegate(PauseDelegate* pauseDelegate) {
    RefPtr<PauseLayer> layer(new PauseLayer());
    if (!layer->initWithDelegate(pauseDelegate)) return nullptr;
    return layer;
}

bool PauseLayer::initWithDelegate(PauseDelegate* pauseDelegate) {
    if (!ModalLayer::init()) return false;
    delegate = pauseDelegate;
    setBG();
    return true;
}

void PauseLayer::setBG() {
    RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kBackgroundOpacity), winSize.width, winSize.height);
    if (background) {
        background->setPosition(0.f, 0.f);
        addChild(background.get(), kTagBackground, kTagBackground);
    }

    RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("pause_frame.png");
    // The middle of the screen serves as the menu's height if the frame picture is missing.
    // Otherwise frame and menu share the frame's own height as y: a frame 300 high puts both at
    // 300.
    float frameY = winCenter.y;
    if (frame) {
        frameY = frame->getContentSize().height;
        frame->setPosition(winCenter.x, frameY);
        addChild(frame.get(), kTagFrame, kTagFrame);
    }

    RefPtr<engine::MenuItemSprite> game =
        makeGreyPressButton("pause_btn_game.png", [this](engine::MenuItem*) { restartTouched(); });
    RefPtr<engine::MenuItemSprite> title =
        makeGreyPressButton("pause_title.png", [this](engine::MenuItem*) { titleTouched(); });
    // The menu appears with both buttons or not at all.
    if (!game || !title) return;
    RefPtr<engine::Menu> menu = engine::Menu::create({game.get(), title.get()});
    // Alignment spaces the buttons relative to the menu, which is then moved onto the frame as one
    // piece.
    menu->alignItemsVerticallyWithPadding(kButtonPadding);
    menu->setPosition(winCenter.x, frameY);
    addChild(menu.get(), kTagMenu, kTagMenu);
}

void PauseLayer::restartTouched() {
    if (delegate) delegate->restartTouched();
    menuCloseCallBack();
}

void PauseLayer::titleTouched() {
    if (delegate) delegate->titleTouched();
    menuCloseCallBack();
}

bool PauseLayer::onTouchBegan(engine::Touch* touch) {
    engine::log("PauseLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch);
}

// Pairs with onExit: 3 is passed after the base class has entered, 0 before it leaves.
void PauseLayer::onEnter() {
    ModalLayer::onEnter();
    PlatformExt::NativeInterface::showIconAd(3);
}

void PauseLayer::onExit() {
    PlatformExt::NativeInterface::showIconAd(0);
    ModalLayer::onExit();
}
