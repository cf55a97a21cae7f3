/*
 * Builds a yes/no prompt from its type and turns the tapped button into delegate calls. The type
 * picks both the question picture and the operation behind yes, so it is checked before the layer
 * is made. Either button reports the closing first and removes the layer last. A picture that
 * cannot be made is left out without failing the build.
 */
#include "screens/SplashLayer.h"

#include "CommonFunction.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/NativeInterface.h"
#include "screens/MenuButtons.h"

using engine::RefPtr;

namespace {

constexpr uint8_t kBackgroundOpacity = 128;
// Indexed by the splash type, so the order must match SplashType. The number of accepted types
// follows from the length of this list; a new entry also needs a case in yesTouched.
constexpr const char* kQuestionFrames[] = {"splash_str_tweet.png", "splash_str_review.png",
                                           "splash_str_ranking.png", "splash_str_unlock.png"};
constexpr int kTypeCount = static_cast<int>(sizeof kQuestionFrames / sizeof kQuestionFrames[0]);

}  // namespace

RefPtr<SplashLayer> SplashLayer::createWithDelegate(SplashDelegate* splashDelegate, int type) {
    if (type < 0 || type >= kTypeCount) {
        engine::log("SplashLayer: no prompt of type %d", type);
        return nullptr;
    }
    RefPtr<SplashLayer> layer(new SplashLayer());
    if (!layer->initWithDelegate(splashDelegate, type)) return nullptr;
    return layer;
}

bool SplashLayer::initWithDelegate(SplashDelegate* splashDelegate, int type) {
    if (!ModalLayer::init()) return false;
    delegate = splashDelegate;
    splashType = type;
    setBG();
    setMenu();
    return true;
}

void SplashLayer::setBG() {
    RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kBackgroundOpacity), winSize.width, winSize.height);
    if (!background) return;
    background->setPosition(0.f, 0.f);
    addChild(background.get(), kTagBackground, kTagBackground);
}

void SplashLayer::setMenu() {
    RefPtr<engine::Sprite> frame = engine::Sprite::createWithSpriteFrameName("splash_frame.png");
    if (!frame) return;
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    frame->setPosition(winCenter.x, kFrameBottom);
    addChild(frame.get(), kTagFrame, kTagFrame);
    // The question and the menu are children of the layer, not of the frame, so they are placed
    // from the frame's box in layer coordinates.
    const engine::Rect box = frame->getBoundingBox();

    RefPtr<engine::Sprite> question =
        engine::Sprite::createWithSpriteFrameName(kQuestionFrames[splashType]);
    if (question) {
        question->setPosition(box.getMidX(), box.getMaxY() - kQuestionBelowFrameTop);
        addChild(question.get(), kTagQuestion, kTagQuestion);
    }

    RefPtr<engine::MenuItemSprite> yes =
        makeGreyPressButton("splash_btn_yes.png", [this](engine::MenuItem*) { yesTouched(); });
    RefPtr<engine::MenuItemSprite> no =
        makeGreyPressButton("splash_btn_no.png", [this](engine::MenuItem*) { noTouched(); });
    if (!yes || !no) return;
    RefPtr<engine::Menu> menu = engine::Menu::create({yes.get(), no.get()});
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    // The frame's lower edge is at 60 and the offset is 10 + 250 + 32.5, which puts the middle of
    // the menu at y = 352.5.
    menu->setPosition(box.getMidX(), box.getMinY() + kMenuAboveFrameBottom);
    addChild(menu.get(), kTagMenu, kTagMenu);
}

// The delegate hears of the closing before the chosen operation starts. The layer's own removal
// comes after both, because delegate and splashType are still read up to that point.
void SplashLayer::yesTouched() {
    CommonFunction::myEffectPlayWithFile("btn_tap.mp3");
    if (delegate) {
        delegate->splashCloseTouched();
        switch (splashType) {
            case Tweet:
                delegate->tweetTouched();
                break;
            case Review:
                delegate->reviewTouched();
                break;
            case Ranking:
                delegate->rankingTouched();
                break;
            case Unlock:
                delegate->nextTouched();
                break;
        }
    }
    menuCloseCallBack();
}

// Same path as yes without the operation; with a null delegate the prompt just plays the sound and
// closes.
void SplashLayer::noTouched() {
    CommonFunction::myEffectPlayWithFile("btn_tap.mp3");
    if (delegate) delegate->splashCloseTouched();
    menuCloseCallBack();
}

bool SplashLayer::onTouchBegan(engine::Touch* touch) {
    engine::log("SplashLayer::%s", "onTouchBegan");
    return ModalLayer::onTouchBegan(touch);
}

void SplashLayer::onEnter() {
    // The base class enters first; the icon ad is then requested each time the layer enters, not
    // once per layer.
    ModalLayer::onEnter();
    PlatformExt::NativeInterface::showIconAd(4);
}
