/*
 * Shows a modal popup that offers an unlock in return for watching an ad video. initDialog builds
 * the dimmed screen, the frame and the buttons, and the last step of the appearing animation lets
 * taps through. unlockTouched passes the dialog to the video service, which answers through the
 * report callbacks. A finished video leads to deliverReward after a short delay; a closed one
 * leads to showFailure and working buttons. isTapEnabled gates both buttons, while isVideoShowing
 * and isVideoSucceeded decide which reports count.
 */
#include "screens/VideoUnlockDialog.h"

#include "CommonFunction.h"
#include "GameConstants.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "platform/NativeInterface.h"
#include "screens/MenuButtons.h"

namespace {
constexpr uint8_t kDimOpacity = 128;
constexpr float kAppearEaseRate = 2.f;
constexpr float kMenuCentreShare = 0.3f;  // of the frame's height
constexpr float kButtonPadding = 15.f;
constexpr float kFailureFontSize = 18.f;
constexpr float kFailureHeightShare = 0.85f;
constexpr const char* kFailureText = "動画視聴に失敗しました";
constexpr const char* kEnterSound = "SE_Enter.wav";

// A missing service counts as no video, so a true answer also tells unlockTouched that the
// instance is not null.
bool videoAvailable() {
    VideoAdUtil* service = VideoAdUtil::getInstance();
    return service && service->getIsVideoAvailable();
}
}  // namespace

VideoUnlockDialog::~VideoUnlockDialog() {
    // Covers a dialog destroyed without an onExit; after an onExit it merely asks the service a
    // second time.
    unregisterFromVideoService();
}

// Must run on a fully constructed subclass, because setFrame calls the pure virtual
// addFrameContent. The first step that fails stops the rest.
bool VideoUnlockDialog::initDialog() {
    if (!ModalLayer::init()) return false;
    isTapEnabled = false;
    isVideoSucceeded = false;
    isVideoShowing = false;
    return setBG() && setFrame();
}

bool VideoUnlockDialog::setBG() {
    engine::RefPtr<engine::LayerColor> dim = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, kDimOpacity), winSize.width, winSize.height);
    if (!dim) return false;
    addChild(dim.get(), kTagDim, kTagDim);
    return true;
}

bool VideoUnlockDialog::setFrame() {
    engine::RefPtr<engine::Sprite> frame =
        engine::Sprite::createWithSpriteFrameName("lock_popup_frame.png");
    if (!frame) return false;
    // Starts 20 points below the centre and transparent; startFrameAnimation brings it to
    // winCenter and fades it in.
    frame->setPosition(winCenter.x, winCenter.y - kFrameRise);
    frame->setOpacity(0);
    // Lets the content and buttons fade in with the frame instead of standing there at full
    // opacity from the start.
    frame->setCascadeOpacityEnabled(true);
    addChild(frame.get(), kTagFrame, kTagFrame);
    if (!addFrameContent(frame.get())) return false;

    std::vector<engine::MenuItem*> items;
    // Declared outside the block below so that the reference lasts until the menu is built: items
    // holds only raw pointers.
    engine::RefPtr<engine::MenuItemSprite> unlock;
    // When no ads are to be shown the popup has just its close button, so later lookups of the
    // unlock button must accept null.
    if (PlatformExt::NativeInterface::getNeedToDisplayAd()) {
        unlock = makeGreyPressButton("lock_popup_btn_unlock.png",
                                     [this](engine::MenuItem*) { unlockTouched(); });
        if (!unlock) return false;
        // Greyed while no video can be shown.
        engine::RefPtr<engine::Sprite> disabled =
            engine::Sprite::createWithSpriteFrameName("lock_popup_btn_unlock.png");
        // A missing greyed picture is tolerated, unlike a missing button, which fails the whole
        // build.
        if (disabled) {
            disabled->setColor(kPressedGrey);
            unlock->setDisabledImage(disabled.get());
        }
        unlock->setTag(kTagUnlockButton);
        // Availability is sampled here once; if it is false, onEnter signs up for the report that
        // enables the button.
        unlock->setEnabled(videoAvailable());
        items.push_back(unlock.get());
    }
    engine::RefPtr<engine::MenuItemSprite> close = makeGreyPressButton(
        "lock_popup_btn_close.png", [this](engine::MenuItem*) { closeTouched(); });
    if (!close) return false;
    close->setTag(kTagCloseButton);
    items.push_back(close.get());

    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithArray(items);
    if (!menu) return false;
    // Sets each item's z-order to its tag, 6 for unlock and 7 for close.
    for (engine::MenuItem* item : items) menu->reorderChild(item, item->getTag());
    menu->alignItemsVerticallyWithPadding(kButtonPadding);
    const engine::Size& frameSize = frame->getContentSize();
    // In the frame's own coordinates: a frame 200 wide and 300 high puts the menu at (100, 90).
    menu->setPosition(frameSize.width * 0.5f, frameSize.height * kMenuCentreShare);
    frame->addChild(menu.get(), kTagMenu, kTagMenu);
    return true;
}

void VideoUnlockDialog::onEnter() {
    ModalLayer::onEnter();
    // Built while no video could be shown: listen for the host's report that one can.
    auto* frame = getChildByTag(kTagFrame);
    auto* menu = frame ? frame->getChildByTag(kTagMenu) : nullptr;
    auto* unlock = menu ? menu->getChildByTag<engine::MenuItem>(kTagUnlockButton) : nullptr;
    VideoAdUtil* service = VideoAdUtil::getInstance();
    // An enabled button needs no report, so the dialog then stays unregistered until unlockTouched
    // passes it to the service.
    if (unlock && !unlock->isEnabled() && service) service->setDelegate(this);
}

void VideoUnlockDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    startFrameAnimation();
}

void VideoUnlockDialog::onExit() {
    unregisterFromVideoService();
    ModalLayer::onExit();
}

bool VideoUnlockDialog::onTouchBegan(engine::Touch* touch) {
    engine::log("%s::%s", dialogName(), "onTouchBegan");
    return ModalLayer::onTouchBegan(touch);
}

void VideoUnlockDialog::startFrameAnimation() {
    auto* frame = getChildByTag<engine::Sprite>(kTagFrame);
    if (!frame) return;
    // Fade and move run side by side for 0.35 s, and only then does the sequence reach the call
    // that accepts taps. Without a frame the sequence never starts and taps stay ignored.
    frame->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::EaseOut::create(engine::FadeIn::create(kAppearSeconds), kAppearEaseRate),
              engine::EaseOut::create(engine::MoveTo::create(kAppearSeconds, winCenter),
                                      kAppearEaseRate)}),
         engine::CallFunc::create([this] { isTapEnabled = true; })}));
}

void VideoUnlockDialog::unlockTouched() {
    // Availability is asked again at the tap, since it may have changed after the button was
    // enabled.
    if (!isTapEnabled || !videoAvailable()) return;
    // The flags must be set before showAdVideo: a close reported inside that call would be ignored
    // if isVideoShowing were still false, and setting isTapEnabled afterwards would undo the
    // callback's release of the buttons.
    isTapEnabled = false;
    isVideoSucceeded = false;
    isVideoShowing = true;
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    // The service may report a refused video at once, inside this call.
    VideoAdUtil::getInstance()->showAdVideo(this);
}

void VideoUnlockDialog::closeTouched() {
    if (isTapEnabled) menuCloseCallBack();
}

// Touches only the button, not isTapEnabled, so a report during the appearing animation does not
// let taps through early.
void VideoUnlockDialog::onReportVideoAdAvailable() {
    engine::log("virtual void %s::onReportVideoAdAvailable()", dialogName());
    auto* frame = getChildByTag(kTagFrame);
    auto* menu = frame ? frame->getChildByTag(kTagMenu) : nullptr;
    if (auto* unlock = menu ? menu->getChildByTag<engine::MenuItem>(kTagUnlockButton) : nullptr) {
        unlock->setEnabled(true);
    }
}

void VideoUnlockDialog::showVideoAdCallbackDidFinishVideoSucceeded() {
    if (!isVideoShowing) {
        engine::log("%s: a finished video that this dialog did not ask for; ignored", dialogName());
        return;
    }
    // Cleared first, so a second success report for the same video stops at the check above and
    // cannot schedule another reward.
    isVideoShowing = false;
    isVideoSucceeded = true;
    unregisterFromVideoService();
    // The reward runs as an action of the dialog, outside the service's callback. isTapEnabled
    // stays false meanwhile, so the close button cannot cut in before the reward.
    runAction(engine::Sequence::create({engine::DelayTime::create(kRewardDelaySeconds),
                                        engine::CallFunc::create([this] { deliverReward(); })}));
}

void VideoUnlockDialog::onReportVideoAdClosed() {
    // A close report that follows a success is dropped quietly here; the next check would drop it
    // too, but log it as not asked for.
    if (isVideoSucceeded) return;
    if (!isVideoShowing) {
        engine::log("%s: a closed video that this dialog did not ask for; ignored", dialogName());
        return;
    }
    isVideoShowing = false;
    unregisterFromVideoService();
    showFailure();
    isTapEnabled = true;
}

void VideoUnlockDialog::deliverReward() {
    if (!hasUnlockDelegate()) {
        // Nobody to tell: close, as a dialog without a delegate does on its buttons.
        menuCloseCallBack();
        return;
    }
    reportUnlock();
    // An owner that refused the unlock leaves the dialog up: let the player close it.
    if (getParent()) isTapEnabled = true;
}

void VideoUnlockDialog::showFailure() {
    // A second failure within 1.3 s replaces the label still on screen instead of stacking another
    // on it.
    removeChildByTag(kTagFailureLabel, true);
    engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
        kFailureText, kMainFont, kFailureFontSize, engine::TextHAlignment::Center);
    // The message is optional: without it the caller still makes the buttons work again.
    if (!label) return;
    label->setColor(engine::Color3B::white());
    label->setPosition(winCenter.x, winSize.height * kFailureHeightShare);
    addChild(label.get(), kTagFailureLabel, kTagFailureLabel);
    // Full opacity for 1 s, a fade of 0.3 s, then the label removes itself.
    label->runAction(engine::Sequence::create({engine::DelayTime::create(kFailureShownSeconds),
                                               engine::FadeOut::create(kFailureFadeSeconds),
                                               engine::RemoveSelf::create()}));
}

bool VideoUnlockDialog::addFrameLabel(engine::Sprite* frame, const std::string& text,
                                      float fontSize, float heightShare, int tag) {
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithTTF(text, kMainFont, fontSize, engine::TextHAlignment::Center);
    if (!label) return false;
    label->setColor(engine::Color3B::black());
    const engine::Size& size = frame->getContentSize();
    label->setPosition(size.width * 0.5f, size.height * heightShare);
    frame->addChild(label.get(), tag, tag);
    return true;
}

void VideoUnlockDialog::unregisterFromVideoService() {
    // The service may be absent, also while the dialog is being destroyed.
    if (VideoAdUtil* service = VideoAdUtil::getInstance()) service->forgetDelegate(this);
}
