/*
 * Builds the result panel of a finished run and handles what the player does on it. create goes
 * through initWithResult, which stores the result and lays out the panel first, because the later
 * steps look it up by tag and place their parts through panelOrigin. When the enter transition is
 * over, either a delayed prompt check or a short pop of the panel follows, and both can lead to
 * the new-skin button. The buttons that change the scene all pass through startLeaving, so one
 * replacement at most is begun, while the share, review and ranking handlers leave the panel where
 * it is.
 */
#include "screens/EndingLayer.h"

#include <algorithm>
#include <cstdio>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "engine/Clock.h"
#include "engine/CompositeActions.h"
#include "engine/EaseActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game/GameScene.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/MenuButtons.h"
#include "screens/SkinButton.h"
#include "screens/SplashLayer.h"
#include "screens/StageScene.h"
#include "screens/StoreLinks.h"
#include "screens/TitleScene.h"

using engine::RefPtr;
using engine::Vec2;
using PlatformExt::NativeInterface;

namespace {

constexpr uint8_t kPanelOpacity = 204;
constexpr int kStageFontSize = 32;
constexpr int kOutcomeFontSize = 37;
constexpr int kClearCountFontSize = 18;
constexpr int kNewSkinFontSize = 12;
constexpr engine::Color3B kClearGreen(0, 178, 51);
constexpr engine::Color3B kFailedRed(204, 0, 0);
// These heights are fractions of the window height, measured from the bottom, so the layout
// follows the window size. The go-on drop is the exception: it is a fraction of the button image's
// height.
constexpr float kStageLabelHeight = 0.75f;
constexpr float kOutcomeLabelHeight = 0.65f;
constexpr float kGoOnHeight = 0.45f;
constexpr float kGoOnDropOfHeight = 0.1436f;
constexpr float kSelectHeight = 0.17f;
constexpr float kNewSkinHeight = 0.85f;
constexpr float kNewSkinLabelGap = 2.f;

constexpr float kPopGrowth = 1.125f;
constexpr float kPopOut = 0.075f;
constexpr float kPopBack = 0.09f;
constexpr float kEaseRate = 2.f;
constexpr float kNewSkinGrow = 0.15f;
constexpr float kNewSkinOvershoot = 1.1f;
constexpr float kNewSkinSettle = 0.05f;
constexpr float kNewSkinLabelDelay = 0.25f;
constexpr float kNewSkinLabelFade = 0.2f;

constexpr const char* kAndroidShareFormat =
    "Android アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s";
constexpr const char* kIosShareFormat =
    "iPhone アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s";

// `format` must take exactly one int. Text beyond 63 bytes would be cut, not written past the
// buffer.
std::string formatInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void replaceSceneWith(const RefPtr<engine::Scene>& scene, const char* what) {
    // A scene that failed to build is logged and the current one stays, so the director is never
    // handed null from here.
    if (!scene) {
        engine::log("EndingLayer: the %s scene could not be built", what);
        return;
    }
    engine::Director::getInstance().replaceScene(scene.get(), EndingLayer::kSceneFade);
}

}  // namespace

RefPtr<EndingLayer> EndingLayer::create(int stageId, int score, bool isSuccess, bool isNewSkin,
                                        int endingStatus) {
    RefPtr<EndingLayer> layer(new EndingLayer());
    if (!layer->initWithResult(stageId, score, isSuccess, isNewSkin, endingStatus)) return nullptr;
    return layer;
}

std::string EndingLayer::shareText(engine::Platform platform, int stageId, int score) {
    const char* format = nullptr;
    const char* url = nullptr;
    switch (platform) {
        case engine::Platform::Android:
            format = kAndroidShareFormat;
            url = kStoreUrlAndroid;
            break;
        case engine::Platform::IPhone:
        case engine::Platform::IPad:
            format = kIosShareFormat;
            url = kStoreUrlIos;
            break;
        case engine::Platform::Other:
            return std::string();
    }
    // The first call writes nothing and only measures the text in bytes. The buffer gets one byte
    // more for the terminator written by the second call, and resize then drops it. Both calls
    // need the same arguments in the order of the formats: title, stage, score, title again as the
    // hashtag, link.
    const int length =
        std::snprintf(nullptr, 0, format, kStoreTitle, stageId, score, kStoreTitle, url);
    if (length < 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, kStoreTitle, stageId, score, kStoreTitle, url);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The random number is passed in, so the same arguments give the same answer. With status 0 and
// score 12, a draw of 9 asks to share (9 % 3 is 0) and a draw of 10 asks nothing.
int EndingLayer::splashTypeFor(int status, int runScore, uint32_t draw) {
    switch (status) {
        case 0:
            // An ordinary run with no points is never offered for sharing, whatever the draw.
            return runScore >= 1 && draw % 3 == 0 ? SplashLayer::Tweet : -1;
        case 1:
            return draw % 2 == 0 ? SplashLayer::Tweet : -1;
        case 2:
            return draw % 3 == 0 ? SplashLayer::Ranking : -1;
        case 3:
            return SplashLayer::Review;
        default:
            return -1;
    }
}

bool EndingLayer::initWithResult(int id, int runScore, bool success, bool newSkin, int status) {
    if (!ModalLayer::init()) return false;
    stageId = id;
    score = runScore;
    isSuccess = success;
    isNewSkin = newSkin;
    endingStatus = status;
    // setBG goes first: it adds the panel and sets panelOrigin, and the three steps after it use
    // both.
    setBG();
    setTopParts();
    setResult(stageId, isSuccess);
    setMenu(isSuccess);
    return true;
}

Vec2 EndingLayer::onPanel(float x, float y) const {
    return Vec2(x + panelOrigin.x, y + panelOrigin.y);
}

void EndingLayer::setBG() {
    RefPtr<engine::Sprite> panel = engine::Sprite::createWithSpriteFrameName("ending_bg.png");
    // Without the panel the later steps find nothing under its tag and return early.
    if (!panel) return;
    panel->setOpacity(kPanelOpacity);
    panel->setPosition(winCenter);
    addChild(panel.get(), kTagPanel, kTagPanel);
    const engine::Size panelSize = panel->getBoundingBox().size;
    // This is the window's lower left corner in the panel's coordinates, as the panel is centred
    // in the window. A panel 300 wide in a window 320 wide gives (300 - 320) / 2 = -10, so window
    // x 160 becomes 150, the panel's middle.
    panelOrigin =
        Vec2((panelSize.width - winSize.width) / 2.f, (panelSize.height - winSize.height) / 2.f);
}

void EndingLayer::setTopParts() {
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    RefPtr<engine::MenuItemSprite> home =
        makeGreyPressButton("ending_btn_home.png", [this](engine::MenuItem*) { titleTouched(); });
    if (!home) return;
    const engine::Size image = home->getContentSize();
    // The image's own size sets its distance from the window's top left corner, so a larger image
    // moves further in.
    home->setPosition(onPanel(image.width, winSize.height - image.height));
    RefPtr<engine::Menu> menu = engine::Menu::create({home.get()});
    // With the menu at zero, the button's position inside it is also its position on the panel.
    menu->setPosition(0.f, 0.f);
    panel->addChild(menu.get(), kTagHomeMenu, kTagHomeMenu);
}

void EndingLayer::setResult(int id, bool success) {
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    RefPtr<engine::Label> stage =
        engine::Label::createWithTTF(formatInt("ステージ%d", id), kMainFont, kStageFontSize);
    if (stage) {
        stage->setColor(engine::Color3B::black());
        stage->setPosition(onPanel(winCenter.x, kStageLabelHeight * winSize.height));
        panel->addChild(stage.get(), kTagStageLabel, kTagStageLabel);
    }
    RefPtr<engine::Label> outcome =
        engine::Label::createWithTTF(success ? "クリア" : "失敗", kMainFont, kOutcomeFontSize);
    if (!outcome) return;
    outcome->setColor(success ? kClearGreen : kFailedRed);
    outcome->setPosition(onPanel(winCenter.x, kOutcomeLabelHeight * winSize.height));
    panel->addChild(outcome.get(), kTagOutcomeLabel, kTagOutcomeLabel);

    // The count is read from the saved progress, so this clear is included only if it was recorded
    // before the layer is built.
    const int clears =
        SavedRange::count(PrivateUserDefault::getClearCount(id), "ClearCount_%d", id);
    // A first clear shows no count; the label starts with the second.
    if (!success || clears <= 1) return;
    RefPtr<engine::Label> count =
        engine::Label::createWithTTF(formatInt("%d回目！", clears), kMainFont, kClearCountFontSize);
    if (!count) return;
    count->setColor(kClearGreen);
    count->setAnchorPoint(Vec2(0.5f, 1.f));
    // The label is anchored at its top edge, which sits half its own height below the outcome
    // text: with that text ending at 200 and a label 20 high, the top is at 190.
    const float top = outcome->getBoundingBox().getMinY() - count->getContentSize().height / 2.f;
    count->setPosition(panelOrigin.x + winCenter.x, top);
    panel->addChild(count.get(), kTagClearCountLabel, kTagClearCountLabel);
}

void EndingLayer::setMenu(bool success) {
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    // The outcome picks the images and the handler together, so the button cannot show one action
    // and perform the other.
    RefPtr<engine::MenuItemSprite> goOn =
        success ? makeTwoFrameButton("ending_btn_next_1.png", "ending_btn_next_2.png",
                                     [this](engine::MenuItem*) { nextTouched(); })
                : makeTwoFrameButton("ending_btn_retry_1.png", "ending_btn_retry_2.png",
                                     [this](engine::MenuItem*) { retryTouched(); });
    if (goOn) {
        const float imageHeight = goOn->getNormalImage()->getContentSize().height;
        // An image 100 high in a window 480 high is placed at 0.45 * 480 - 14.36 = 201.64.
        goOn->setPosition(
            onPanel(winCenter.x, kGoOnHeight * winSize.height - kGoOnDropOfHeight * imageHeight));
        RefPtr<engine::Menu> menu = engine::Menu::create({goOn.get()});
        menu->setPosition(0.f, 0.f);
        panel->addChild(menu.get(), kTagGoOnMenu, kTagGoOnMenu);
    }
    RefPtr<engine::MenuItemSprite> select = makeGreyPressButton(
        "ending_btn_select_stage.png", [this](engine::MenuItem*) { selectTouched(); });
    if (select) {
        select->setPosition(onPanel(winCenter.x, kSelectHeight * winSize.height));
        RefPtr<engine::Menu> menu = engine::Menu::create({select.get()});
        menu->setPosition(0.f, 0.f);
        panel->addChild(menu.get(), kTagSelectMenu, kTagSelectMenu);
    }
}

// The follow-up waits for the transition to end, so that it does not play during the fade. Prompts
// come only from the first branch; the other one pops the panel and goes straight to the new skin.
void EndingLayer::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    NativeInterface::showIconAd(2);
    if (NativeInterface::getNeedToDisplayAd() && NativeInterface::getCanAdRectSplashShow()) {
        runAction(engine::Sequence::create({
            engine::DelayTime::create(kSplashDelay),
            engine::CallFunc::create([this] { checkSetSplash(); }),
        }));
    } else {
        showSplashAnimation();
    }
}

void EndingLayer::checkSetSplash() {
    const bool drawn = endingStatus >= 0 && endingStatus <= 2;
    // A random number is drawn only for statuses 0 to 2, whose prompt depends on it. Status 3 and
    // unknown ones use 0, which does not affect their answer.
    const int type = splashTypeFor(endingStatus, score, drawn ? engine::random32() : 0u);
    const bool needSplash = type >= 0;
    engine::log("needSplash: %d, type: %d", needSplash ? 1 : 0, needSplash ? type : 0);
    // A prompt takes precedence over the new-skin button, which then waits until
    // splashCloseTouched.
    if (needSplash) {
        setSplash(type);
    } else if (isNewSkin) {
        setNewSkin();
    }
}

void EndingLayer::showSplashAnimation() {
    engine::Node* panel = getChildByTag(kTagPanel);
    if (!panel) return;
    // The pop is relative to the panel's present scale and returns to it: at scale 1 it grows to
    // 1.125 in 0.075 s and is back 0.09 s later. The new-skin button follows only then, so the two
    // movements do not overlap.
    const float scaleX = panel->getScaleX();
    const float scaleY = panel->getScaleY();
    panel->runAction(engine::Sequence::create({
        engine::EaseOut::create(
            engine::ScaleTo::create(kPopOut, scaleX * kPopGrowth, scaleY * kPopGrowth), kEaseRate),
        engine::EaseIn::create(engine::ScaleTo::create(kPopBack, scaleX, scaleY), kEaseRate),
        engine::CallFunc::create([this] {
            if (isNewSkin) setNewSkin();
        }),
    }));
}

void EndingLayer::setNewSkin() {
    // Several paths lead here: the prompt check, the end of the pop and the closing of a splash.
    // The flag keeps a second button from being added, and it is set before building, so a failed
    // attempt is not repeated.
    if (isNewSkinShown) return;
    isNewSkinShown = true;
    // The colour shown is the stage's current skin, so the unlocked skin must already have been
    // saved as chosen. Pressing the button replays the stage.
    const int skin =
        SavedRange::skin(PrivateUserDefault::getCurrentSkin(stageId), "CurrentSkin_%d", stageId);
    RefPtr<engine::MenuItemSprite> button =
        SkinButton::create(skin, [this](engine::MenuItem*) { retryTouched(); });
    if (!button) return;
    button->setPosition(winCenter.x, kNewSkinHeight * winSize.height);
    // The top edge is measured at full size. After setScale(0) the bounding box has no height, and
    // the notice would be placed over the grown button.
    const float top = button->getBoundingBox().getMaxY();
    button->setScale(0.f);
    // The button overshoots to 1.1 and settles at 1 after 0.15 + 0.05 = 0.2 s; the notice starts
    // to fade in at 0.25 s, when the button is at rest.
    button->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kNewSkinGrow, kNewSkinOvershoot),
        engine::ScaleTo::create(kNewSkinSettle, 1.f),
    }));
    RefPtr<engine::Menu> menu = engine::Menu::create({button.get()});
    menu->setPosition(0.f, 0.f);
    addChild(menu.get(), kTagNewSkinMenu, kTagNewSkinMenu);

    RefPtr<engine::Label> notice =
        engine::Label::createWithTTF("新色アンロック！", kMainFont, kNewSkinFontSize);
    if (!notice) return;
    notice->setColor(engine::Color3B::black());
    notice->setAnchorPoint(Vec2(0.5f, 0.f));
    notice->setPosition(winCenter.x, top + kNewSkinLabelGap);
    // The notice starts invisible, otherwise it would show during the delay before its fade.
    notice->setOpacity(0);
    notice->runAction(engine::Sequence::create({
        engine::DelayTime::create(kNewSkinLabelDelay),
        engine::FadeIn::create(kNewSkinLabelFade),
    }));
    addChild(notice.get(), kTagNewSkinLabel, kTagNewSkinLabel);
}

void EndingLayer::setSplash(int type) {
    // The layer passes itself as the delegate, so the splash's choices come back through the
    // SplashDelegate methods below.
    RefPtr<SplashLayer> splash = SplashLayer::createWithDelegate(this, type);
    if (!splash) return;
    addChild(splash.get(), kTagSplash, kTagSplash);
}

void EndingLayer::closeSplashLayer() {
    // A repeated call finds no splash and stops, so the closing steps are not run twice for one
    // splash.
    if (!getChildByTag(kTagSplash)) return;
    removeChildByTag(kTagSplash, true);
    splashCloseTouched();
}

bool EndingLayer::startLeaving() {
    // The flag stays set once a button has won, so presses during the 0.3 s fade neither start a
    // second replacement nor play the sound again.
    if (isLeaving) {
        engine::log("EndingLayer: already leaving; button ignored");
        return false;
    }
    isLeaving = true;
    CommonFunction::myEffectPlayWithFile("SE_Enter.wav");
    return true;
}

void EndingLayer::titleTouched() {
    if (!startLeaving()) return;
    replaceSceneWith(TitleScene::createScene(), "title");
}

void EndingLayer::retryTouched() {
    if (!startLeaving()) return;
    replaceSceneWith(GameScene::createScene(stageId, GameScene::Retry), "game");
}

void EndingLayer::selectTouched() {
    if (!startLeaving()) return;
    replaceSceneWith(StageScene::createScene(true), "stage select");
}

void EndingLayer::nextTouched() {
    if (!startLeaving()) return;
    // A stored total past the grid's limit does not lead past the grid's last stage.
    if (stageId < std::min(PrivateUserDefault::getTotalStages(), SavedRange::kMaxTotalStages)) {
        // With 70 stages in total, stage 69 leads on to 70, while a clear of stage 70 takes the
        // other branch to the stage select.
        PrivateUserDefault::setCurrentStage(stageId + 1);
        replaceSceneWith(GameScene::createScene(stageId + 1, GameScene::Next), "game");
    } else {
        // There is no next stage here, so the last one remains the current stage.
        PrivateUserDefault::setCurrentStage(stageId);
        replaceSceneWith(StageScene::createScene(false), "stage select");
    }
}

void EndingLayer::splashCloseTouched() {
    engine::log("%s", "virtual void EndingLayer::splashCloseTouched()");
    NativeInterface::showIconAd(2);
    // This is where a new skin held back by a prompt finally appears.
    if (isNewSkin) setNewSkin();
}

void EndingLayer::tweetTouched() {
    engine::log("%s", "virtual void EndingLayer::tweetTouched()");
    // The text is kept in a local variable so that the pointer from c_str stays valid for the
    // whole call.
    const std::string text =
        shareText(engine::Director::getInstance().getPlatform(), stageId, score);
    NativeInterface::launchTwitter(text.c_str());
}

// Like sharing and the ranking, this does not set isLeaving, so the panel's buttons still work
// afterwards.
void EndingLayer::reviewTouched() {
    engine::log("%s", "virtual void EndingLayer::reviewTouched()");
    NativeInterface::launchReview();
}

void EndingLayer::rankingTouched() {
    engine::log("%s", "virtual void EndingLayer::rankingTouched()");
    NativeInterface::leaderBoardAndroid(0);
}
