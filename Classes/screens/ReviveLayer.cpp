/*
 * Offers a revive for a rewarded video while a ring around the play mark runs out. The countdown
 * starts once the enter transition is over and keeps its state in the ring's percentage. An empty
 * ring, the skip button and a video closed without success all lead to displayEndingLayer, which
 * acts once; a successful video leads to the delegate's reviveTouched instead. While a video is
 * on, this layer is the one its callbacks arrive at, so the registration has to be dropped before
 * the layer goes.
 */
#include "screens/ReviveLayer.h"

#include "CommonFunction.h"
#include "FormatInt.h"
#include "GameConstants.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "screens/MenuButtons.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr uint8_t kBackgroundOpacity = 204;
constexpr int kStageFontSize = 32;
constexpr int kFailedFontSize = 37;
constexpr int kCallFontSize = 32;
constexpr int kFailureFontSize = 22;
constexpr engine::Color3B kFailedRed(204, 0, 0);
constexpr engine::Color3B kDiskGrey(127, 127, 127);
constexpr engine::Color3B kRingRed(255, 0, 0);
constexpr float kStageLabelHeight = 0.75f;
constexpr float kFailedLabelHeight = 0.65f;
constexpr float kDiskHeight = 0.45f;
constexpr float kSkipHeight = 0.17f;
constexpr float kFailureHeight = 0.85f;
constexpr float kCallLabelDrop = 0.2438f;
constexpr float kDiskCoverScale = 0.8f;
constexpr float kDiskPulseHalf = 0.25f;
constexpr float kDiskPulseScale = 1.1f;
constexpr uint8_t kDimmedOpacity = 76;
constexpr float kTapMarginOfWidth = 0.1f;
constexpr float kFailureHold = 1.f;
constexpr float kFailureFade = 0.3f;

}  // namespace

RefPtr<ReviveLayer> ReviveLayer::createWithDelegate(ResultDelegate* resultDelegate, int stageId) {
    RefPtr<ReviveLayer> layer(new ReviveLayer());
    if (!layer->initWithDelegate(resultDelegate, stageId)) return nullptr;
    return layer;
}

// showAdVideo receives a plain pointer to this layer, so the registration must not outlive it,
// even if onExit never ran.
ReviveLayer::~ReviveLayer() {
    forgetVideoRegistration();
}

bool ReviveLayer::initWithDelegate(ResultDelegate* resultDelegate, int stageId) {
    if (!ModalLayer::init()) return false;
    delegate = resultDelegate;
    countdownSpeed = kInitialCountdownSpeed;
    isTapEnabled = true;
    isVideoSucceeded = false;
    setBG();
    setResult(stageId);
    setReviveBtn();
    setSkipBtn();
    return true;
}

void ReviveLayer::setBG() {
    RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, kBackgroundOpacity), winSize.width, winSize.height);
    if (!background) return;
    background->setPosition(0.f, 0.f);
    addChild(background.get(), kTagBackground, kTagBackground);
}

void ReviveLayer::setResult(int stageId) {
    RefPtr<engine::Label> stage =
        engine::Label::createWithTTF(formatInt("ステージ%d", stageId), kMainFont, kStageFontSize);
    if (stage) {
        stage->setColor(engine::Color3B::black());
        stage->setPosition(winCenter.x, kStageLabelHeight * winSize.height);
        addChild(stage.get(), kTagStageLabel, kTagStageLabel);
    }
    RefPtr<engine::Label> failed = engine::Label::createWithTTF("失敗", kMainFont, kFailedFontSize);
    if (failed) {
        failed->setColor(kFailedRed);
        failed->setPosition(winCenter.x, kFailedLabelHeight * winSize.height);
        addChild(failed.get(), kTagFailedLabel, kTagFailedLabel);
    }
}

// The ring, the cover and the play mark are children of the disk, so they pulse with it and
// reviveTouched can reach them through it. Without the disk picture none of them is built, nor the
// call label.
void ReviveLayer::setReviveBtn() {
    RefPtr<engine::Sprite> disk = engine::Sprite::createWithSpriteFrameName("ending_disk.png");
    if (!disk) return;
    disk->setColor(kDiskGrey);
    disk->setPosition(winCenter.x, kDiskHeight * winSize.height);
    addChild(disk.get(), kTagDisk, kTagDisk);
    // Taken before the pulse starts, so the call label is placed by the disk's resting size.
    const engine::Rect diskBox = disk->getBoundingBox();
    // Children of the disk are placed in its own coordinates, which start at its lower left
    // corner; its middle is therefore half its size.
    const Vec2 diskMiddle(disk->getContentSize().width / 2.f, disk->getContentSize().height / 2.f);

    RefPtr<engine::Sprite> ringSprite =
        engine::Sprite::createWithSpriteFrameName("ending_disk.png");
    if (ringSprite) {
        ringSprite->setColor(kRingRed);
        RefPtr<engine::ProgressTimer> ring = engine::ProgressTimer::create(ringSprite.get());
        ring->setType(engine::ProgressTimer::Type::Radial);
        ring->setPercentage(100.f);
        ring->setPosition(diskMiddle);
        disk->addChild(ring.get(), kTagRing, kTagRing);
    }
    RefPtr<engine::Sprite> cover = engine::Sprite::createWithSpriteFrameName("ending_disk.png");
    if (cover) {
        cover->setColor(engine::Color3B::black());
        // The black cover spans 80 percent of the disk, which leaves a visible rim of a tenth of
        // the diameter on each side for the red ring. It has to be drawn above the ring and below
        // the play mark.
        cover->setScale(kDiskCoverScale);
        cover->setPosition(diskMiddle);
        disk->addChild(cover.get(), kTagDiskCover, kTagDiskCover);
    }
    RefPtr<engine::Sprite> play = engine::Sprite::createWithSpriteFrameName("ending_mark_play.png");
    if (play) {
        play->setPosition(diskMiddle);
        disk->addChild(play.get(), kTagPlayMark, kTagPlayMark);
    }

    // A full pulse takes 0.5 s. The disk's bounding box grows with it, and so does the touch area
    // taken from that box in onTouchBegan.
    disk->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleTo::create(kDiskPulseHalf, kDiskPulseScale),
        engine::ScaleTo::create(kDiskPulseHalf, 1.f),
    })));

    RefPtr<engine::Label> call =
        engine::Label::createWithTTF("タップで復活！", kMainFont, kCallFontSize);
    if (call) {
        call->setColor(engine::Color3B::black());
        // For a disk 200 high the label's position is about 49 below the disk's lower edge.
        call->setPosition(winCenter.x, diskBox.getMinY() - kCallLabelDrop * diskBox.size.height);
        addChild(call.get(), kTagCallLabel, kTagCallLabel);
    }
}

void ReviveLayer::setSkipBtn() {
    RefPtr<engine::MenuItemSprite> skip =
        makeGreyPressButton("ending_btn_skip.png", [this](engine::MenuItem*) { skipTouched(); });
    if (!skip) return;
    skip->setPosition(winCenter.x, kSkipHeight * winSize.height);
    RefPtr<engine::Menu> menu = engine::Menu::create({skip.get()});
    menu->setPosition(0.f, 0.f);
    addChild(menu.get(), kTagSkipMenu, kTagSkipMenu);
}

// Starting the countdown only here keeps the transition from using up the player's time.
void ReviveLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void ReviveLayer::update(float dt) {
    engine::Node* disk = getChildByTag(kTagDisk);
    if (!disk) return;
    auto* ring = disk->getChildByTag<engine::ProgressTimer>(kTagRing);
    if (!ring) return;
    // The speed is in percent per second: at 20, a step of 0.5 s takes the ring from 100 to 90,
    // and a full ring lasts 5 s. A step that overshoots, such as 3 minus 10, shows as 0 and ends
    // the countdown.
    const float left = ring->getPercentage() - countdownSpeed * dt;
    ring->setPercentage(left > 0.f ? left : 0.f);
    if (left > 0.f) return;
    engine::log("timer is end.");
    unscheduleUpdate();
    displayEndingLayer();
}

bool ReviveLayer::onTouchBegan(engine::Touch* touch) {
    engine::log("ReviveLayer::%s", "onTouchBegan");
    if (engine::Node* disk = getChildByTag(kTagDisk)) {
        engine::Rect area = disk->getBoundingBox();
        const float margin = kTapMarginOfWidth * winSize.width;
        // The touch area reaches a tenth of the screen width beyond the disk on every side. At a
        // width of 640 the origin moves by 64 and each dimension grows by 128, so a disk of 200
        // takes touches over 328.
        area.origin = area.origin - Vec2(margin, margin);
        area.size = engine::Size(area.size.width + 2.f * margin, area.size.height + 2.f * margin);
        // The bounding box is in the layer's coordinates, so the touch has to be converted to them
        // first. The base class gets the touch whether or not it hit the disk.
        if (area.containsPoint(convertToNodeSpace(touch->getLocation()))) reviveTouched();
    }
    return ModalLayer::onTouchBegan(touch);
}

void ReviveLayer::reviveTouched() {
    VideoAdUtil* video = VideoAdUtil::getInstance();
    // With no video ready the tap changes nothing: the countdown goes on and a later tap can still
    // succeed.
    if (!isTapEnabled || !video || !video->getIsVideoAvailable()) return;
    // Blocks a second video request; after this only initWithDelegate turns taps on again.
    isTapEnabled = false;
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    // The countdown must not run out and bring up the ending while the video is playing.
    unscheduleUpdate();
    if (engine::Node* disk = getChildByTag(kTagDisk)) {
        // Stops the pulse at whatever scale it has reached. The ring and the play mark are then
        // dimmed to show that the offer has been taken; the cover keeps its opacity.
        disk->stopAllActions();
        for (const RefPtr<engine::Node>& child : disk->getChildren()) {
            child->stopAllActions();
            if (child->getTag() == kTagRing || child->getTag() == kTagPlayMark)
                child->setOpacity(kDimmedOpacity);
        }
    }
    video->showAdVideo(this);
}

void ReviveLayer::skipTouched() {
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    displayEndingLayer();
}

// Several routes can arrive here for the same layer, for example a skip followed by the report of
// a closed video. The flag is set before the delegate is called, so the ending is requested once
// even if that call leads back here.
void ReviveLayer::displayEndingLayer() {
    if (hasHandedOver) return;
    hasHandedOver = true;
    unscheduleUpdate();
    if (delegate) delegate->displayEndingLayer();
    menuCloseCallBack();
}

// Nothing needs updating here, because reviveTouched asks for availability at the moment of the
// tap.
void ReviveLayer::onReportVideoAdAvailable() {
    engine::log("%s", "virtual void ReviveLayer::onReportVideoAdAvailable()");
}

void ReviveLayer::showVideoAdCallbackDidFinishVideoSucceeded() {
    // Set first, because onReportVideoAdClosed reads it to tell a finished video from one that was
    // broken off.
    isVideoSucceeded = true;
    if (VideoAdUtil* video = VideoAdUtil::getInstance()) video->destroyDelegate();
    if (!delegate) return;
    ResultDelegate* resultDelegate = delegate;
    // The revive is reported one frame later instead of from inside the video callback. The lambda
    // holds its own copy of the delegate pointer, so the delegate has to stay alive through that
    // wait.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(engine::Director::kFrameTime),
        engine::CallFunc::create([resultDelegate] { resultDelegate->reviveTouched(); }),
    }));
}

// A close after a success is ignored, as the revive is already on its way. Any other close counts
// as a failure and leads to the ending.
void ReviveLayer::onReportVideoAdClosed() {
    if (isVideoSucceeded) return;
    if (VideoAdUtil* video = VideoAdUtil::getInstance()) video->destroyDelegate();
    // Must come before displayEndingLayer: the message is hung on this layer's parent, which has
    // to be looked up before the layer is closed.
    showFailureMessage();
    displayEndingLayer();
}

void ReviveLayer::showFailureMessage() {
    RefPtr<engine::Label> message =
        engine::Label::createWithTTF("動画視聴に失敗しました", kMainFont, kFailureFontSize);
    if (!message) return;
    message->setColor(engine::Color3B::black());
    message->setPosition(winCenter.x, kFailureHeight * winSize.height);
    message->runAction(engine::Sequence::create({
        engine::DelayTime::create(kFailureHold),
        engine::FadeOut::create(kFailureFade),
        engine::RemoveSelf::create(),
    }));
    // This layer goes at once; the message stays for its 1.3 s on the parent when there is one.
    if (engine::Node* parent = getParent()) {
        parent->addChild(message.get(), kFailureMessageOnParent, kFailureMessageOnParent);
    } else {
        addChild(message.get(), kTagFailureMessage, kTagFailureMessage);
    }
}

// Called from both onExit and the destructor, so it can run twice for one layer.
void ReviveLayer::forgetVideoRegistration() {
    if (VideoAdUtil* video = VideoAdUtil::getInstance()) video->forgetDelegate(this);
}

void ReviveLayer::onExit() {
    forgetVideoRegistration();
    ModalLayer::onExit();
}
