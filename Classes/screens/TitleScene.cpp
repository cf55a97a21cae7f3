/*
 * Builds the title screen and sends each button to its destination. The constructor loads the
 * pictures, initWithStartingUp adds the parts in order and gives up at the first failure, and the
 * touch handlers then build the next scene, call the platform layer or change the sound setting.
 * Saved data decides two things here: which state the sound toggle starts in, and whether play
 * leads to the tutorial or the stage select. The startingUp flag is kept until the fade has
 * finished, where it decides whether the interstitial check is scheduled.
 */
#include "screens/TitleScene.h"

#include <cstdio>
#include <vector>

#include "CommonFunction.h"
#include "engine/Audio.h"
#include "engine/CompositeActions.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/AdInterstitialUtil.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"
#include "screens/MenuButtons.h"
#include "screens/StageScene.h"
#include "screens/StoreLinks.h"
#include "tutorial/TutorialScene.h"

// startTutorial passes these numbers straight to TutorialScene::createScene as plain ints. Should
// the tutorial's own values change, the build stops here instead of the tutorial leading to the
// wrong screen.
static_assert(TitleScene::kTutorialBackToTitle == TutorialScene::kTransitionToTitle);
static_assert(TitleScene::kTutorialOnToStageSelect == TutorialScene::kTransitionToStageSelect);

namespace {
constexpr const char* kSheet = "title_gameimage.plist";
constexpr const char* kEnterSound = "SE_Enter.wav";
constexpr const char* kStoreTitle = "トワインステップ";
constexpr int kIconAdTitle = 1;
constexpr float kTitleHeightShare = 0.75f;
constexpr float kTutorialXShare = 0.6f;  // of the icon's width
constexpr float kTutorialHeightShare = 0.95f;
constexpr float kIconRowHeightShare = 0.25f;
constexpr float kSoundXShare = 0.25f;
constexpr float kRankingXShare = 0.5f;
constexpr float kTwitterXShare = 0.75f;
// These are positions in the list given to MenuItemToggle::create, so they must follow its order:
// sound on first, sound off second.
constexpr unsigned kSoundOnState = 0;
constexpr unsigned kSoundOffState = 1;

// With the menu at the origin, item positions can be given directly in window coordinates. A null
// menu is passed on for the caller to test.
engine::RefPtr<engine::Menu> menuAtOrigin(const std::vector<engine::MenuItem*>& items) {
    engine::RefPtr<engine::Menu> menu = engine::Menu::createWithArray(items);
    if (menu) menu->setPosition(0.f, 0.f);
    return menu;
}

// One state of the sound toggle: the icon in one colour, with no pressed image.
engine::RefPtr<engine::MenuItem> soundState(const engine::Color3B& color) {
    engine::RefPtr<engine::Sprite> icon =
        engine::Sprite::createWithSpriteFrameName("title_icon_sound.png");
    if (!icon) return nullptr;
    icon->setColor(color);
    return engine::MenuItemSprite::create(icon.get(), nullptr, nullptr);
}
}  // namespace

// Wraps the title layer in a plain scene, which is what the Director is given. Startup mode only
// travels through to the layer; it does not change which parts are built.
engine::RefPtr<engine::Scene> TitleScene::sceneWithStartingUp(bool startingUp) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<TitleScene> title = createWithStartingUp(startingUp);
    if (!scene || !title) return nullptr;
    title->setTag(kSceneTag);
    scene->addChild(title.get(), 0, kSceneTag);
    return scene;
}

engine::RefPtr<engine::Scene> TitleScene::createScene() {
    return sceneWithStartingUp(false);
}

engine::RefPtr<TitleScene> TitleScene::createWithStartingUp(bool startingUp) {
    engine::RefPtr<TitleScene> title(new TitleScene());
    if (!title->initWithStartingUp(startingUp)) return nullptr;
    return title;
}

// Runs before initWithStartingUp, whose parts find their sprites by frame name and would fail
// without the sheet. Coming back to the title reuses a sheet that is still loaded.
TitleScene::TitleScene() {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (!cache.isSheetLoaded(kSheet)) cache.addSpriteFramesWithFile(kSheet);
}

bool TitleScene::initWithStartingUp(bool startingUpMode) {
    // The window size and centre are stored before the parts are made, since their positions are
    // computed from them.
    if (!engine::Scene::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    startingUp = startingUpMode;
    return setBG() && setTitle() && setMenus() && setSystemBottomMenu() && setSystemTopMenu();
}

bool TitleScene::setBG() {
    engine::RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height);
    if (!background) return false;
    background->setPosition(0.f, 0.f);
    addChild(background.get(), kTagBackground, kTagBackground);
    return true;
}

bool TitleScene::setTitle() {
    engine::RefPtr<engine::Sprite> title =
        engine::Sprite::createWithSpriteFrameName("title_title.png");
    if (!title) return false;
    title->setPosition(centerPosition.x, winSize.height * kTitleHeightShare);
    addChild(title.get(), kTagTitle, kTagTitle);
    return true;
}

bool TitleScene::setMenus() {
    engine::RefPtr<engine::MenuItemSprite> play =
        makeTwoFrameButton("title_btn_play_1.png", "title_btn_play_2.png",
                           [this](engine::MenuItem*) { startTouched(); });
    if (!play) return false;
    play->setTag(kTagPlayButton);
    play->setPosition(centerPosition);
    engine::RefPtr<engine::Menu> menu = menuAtOrigin({play.get()});
    if (!menu) return false;
    addChild(menu.get(), kTagPlayMenu, kTagPlayMenu);
    return true;
}

// Places the three icons in one row at a quarter of the window's height. In a window of 320 by 480
// they sit at y 120, with sound at x 80, ranking at 160 and Twitter at 240.
bool TitleScene::setSystemBottomMenu() {
    engine::RefPtr<engine::MenuItem> soundOn = soundState(engine::Color3B::white());
    engine::RefPtr<engine::MenuItem> soundOff = soundState(kPressedGrey);
    if (!soundOn || !soundOff) return false;
    engine::RefPtr<engine::MenuItemToggle> sound = engine::MenuItemToggle::create(
        {soundOn, soundOff}, [this](engine::MenuItem*) { soundTouched(); });
    if (!sound) return false;
    // Shows the saved setting from the start. Without this the icon could disagree with the
    // setting until the first touch.
    sound->setSelectedIndex(PrivateUserDefault::getSound() ? kSoundOnState : kSoundOffState);
    // soundTouched finds the toggle again through this tag inside the system menu, so both tags
    // must stay as they are set here.
    sound->setTag(kTagSoundToggle);
    sound->setPosition(winSize.width * kSoundXShare, winSize.height * kIconRowHeightShare);

    engine::RefPtr<engine::MenuItemSprite> twitter = makeGreyPressButton(
        "title_icon_twitter.png", [this](engine::MenuItem*) { twitterTouched(); });
    engine::RefPtr<engine::MenuItemSprite> ranking = makeGreyPressButton(
        "title_icon_ranking.png", [this](engine::MenuItem*) { rankingTouched(); });
    if (!twitter || !ranking) return false;
    twitter->setTag(kTagTwitterButton);
    twitter->setPosition(winSize.width * kTwitterXShare, winSize.height * kIconRowHeightShare);
    ranking->setTag(kTagRankingButton);
    ranking->setPosition(winSize.width * kRankingXShare, winSize.height * kIconRowHeightShare);

    engine::RefPtr<engine::Menu> menu = menuAtOrigin({sound.get(), twitter.get(), ranking.get()});
    if (!menu) return false;
    addChild(menu.get(), kTagSystemMenu, kTagSystemMenu);
    return true;
}

bool TitleScene::setSystemTopMenu() {
    engine::RefPtr<engine::MenuItemSprite> tutorial = makeGreyPressButton(
        "title_icon_tutorial.png", [this](engine::MenuItem*) { tutorialTouched(); });
    if (!tutorial) return false;
    // The distance from the left edge grows with the icon: one 50 wide is placed at x 30. The
    // height is a share of the window instead.
    tutorial->setPosition(tutorial->getContentSize().width * kTutorialXShare,
                          winSize.height * kTutorialHeightShare);
    engine::RefPtr<engine::Menu> menu = menuAtOrigin({tutorial.get()});
    if (!menu) return false;
    addChild(menu.get(), kTagTutorialMenu, kTagTutorialMenu);
    return true;
}

// Passes false, so entering the stage select from the title makes no interstitial check. If the
// scene cannot be built, the title stays on screen.
void TitleScene::startGame() {
    engine::RefPtr<engine::Scene> next = StageScene::createScene(false);
    if (!next) {
        engine::log("TitleScene: the stage select could not be built");
        return;
    }
    engine::Director::getInstance().replaceScene(next.get(), kFadeSeconds);
}

// transitionScene is one of the two kTutorial constants and tells the tutorial where to go when it
// is left.
void TitleScene::startTutorial(int transitionScene) {
    engine::RefPtr<engine::Scene> next = TutorialScene::createScene(transitionScene);
    if (!next) {
        engine::log("TitleScene: the tutorial could not be built (next scene %d)", transitionScene);
        return;
    }
    engine::Director::getInstance().replaceScene(next.get(), kFadeSeconds);
}

// The music is stopped before the enter sound is played. The tutorial flag is only read here, so
// play keeps leading to the tutorial until other code sets it.
void TitleScene::startTouched() {
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    if (PrivateUserDefault::getIsTutorialDone()) {
        startGame();
    } else {
        startTutorial(kTutorialOnToStageSelect);
    }
}

// Opens the tutorial whether or not it was done before and returns to the title afterwards. Unlike
// play, this handler does not stop the music.
void TitleScene::tutorialTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    startTutorial(kTutorialBackToTitle);
}

void TitleScene::rankingTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    PlatformExt::NativeInterface::leaderBoard();
}

// Treats the toggle's selected index as the new setting and saves it. Turning sound off also stops
// the music that is playing; turning it on only stores the setting, and no music is started here.
// The handler plays no enter sound, unlike those of the other buttons.
void TitleScene::soundTouched() {
    engine::Node* menu = getChildByTag(kTagSystemMenu);
    auto* sound = menu ? menu->getChildByTag<engine::MenuItemToggle>(kTagSoundToggle) : nullptr;
    if (!sound) return;
    if (sound->getSelectedIndex() == kSoundOnState) {
        PrivateUserDefault::setSound(true);
    } else {
        PrivateUserDefault::setSound(false);
        CommonFunction::stopBackPlayMusic();
    }
}

// Picks the wording and the store page together, then fills in the title, the title again as a
// hashtag, and the page address. Both formats must take exactly these three strings in this order,
// because the same calls serve them.
std::string TitleScene::shareText(engine::Platform platform) {
    const char* format = nullptr;
    const char* url = nullptr;
    switch (platform) {
        case engine::Platform::Android:
            format = "Android アプリゲーム「%s」 #%s %s";
            url = kStoreUrlAndroid;
            break;
        case engine::Platform::IPhone:
        case engine::Platform::IPad:
            format = "iPhone アプリゲーム「%s」 #%s %s";
            url = kStoreUrlIos;
            break;
        // Leaves before the formatting, so snprintf is never given the null format.
        case engine::Platform::Other:
            return std::string();
    }
    // The first call writes nothing and only measures. The length is in bytes, not characters,
    // which matters for the Japanese text, and it leaves out the final zero.
    const int length = std::snprintf(nullptr, 0, format, kStoreTitle, kStoreTitle, url);
    if (length < 0) return std::string();
    // One extra byte makes room for the zero that snprintf writes, and resize drops it afterwards:
    // a length of 100 means a buffer of 101 and a string of 100. With only 100 bytes the last one
    // of the text would be lost.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, kStoreTitle, kStoreTitle, url);
    text.resize(static_cast<size_t>(length));
    return text;
}

void TitleScene::twitterTouched() {
    CommonFunction::myEffectPlayWithFile(kEnterSound);
    // Held in a local variable so that the pointer from c_str stays valid during the call below.
    // On a platform without a store the text is empty, and the call is still made.
    const std::string text = shareText(engine::Director::getInstance().getPlatform());
    PlatformExt::NativeInterface::launchTwitter(text.c_str());
}

void TitleScene::onEnter() {
    engine::Scene::onEnter();
    PlatformExt::NativeInterface::showIconAd(kIconAdTitle);
}

void TitleScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Not at launch: an advert may greet a player coming back to the title, never one arriving.
    if (!startingUp) {
        // This only starts the action. The check itself comes 0.15 s later, so the icon advert
        // call at the end of this method runs before it.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kAdCheckDelaySeconds), engine::CallFunc::create([] {
                 if (AdInterstitialUtil* pacing = AdInterstitialUtil::getInstance())
                     pacing->showAdSplashTitle();
             })}));
    }
    // Repeats the request made in onEnter once the fade is over, in both modes.
    PlatformExt::NativeInterface::showIconAd(kIconAdTitle);
}
