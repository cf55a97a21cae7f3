#include "GameApp.h"

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"

namespace {

constexpr float kPortraitDesignWidth = 320.f, kPortraitDesignHeight = 480.f;
constexpr float kArtPixelsAlongHeightPortrait = 960.f, kArtPixelsAlongHeightLandscape = 640.f;

const std::vector<std::string> kSearchPaths = {"data", "fonts", "images", "sounds"};
const char* const kPreloadedEffects[] = {"SE_Enter.wav", "coin03.mp3", "SE_gameover.mp3", "SE_Best.wav", "SE_Star.mp3"};
const char* const kSpriteSheets[] = {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"};

}  // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

engine::SurfaceAttributes GameApp::getSurfaceAttributes() const {
    engine::SurfaceAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getView()) director.setView(engine::View::create(kWindowTitle));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);

    engine::View* view = director.getView();
    const engine::Size frame = view->getFrameSize();
    const bool portrait = frame.width < frame.height;
    const engine::Size design = portrait ? engine::Size(kPortraitDesignWidth, kPortraitDesignHeight)
                                         : engine::Size(kPortraitDesignHeight, kPortraitDesignWidth);
    director.setContentScaleFactor(portrait ? kArtPixelsAlongHeightPortrait / design.height
                                            : kArtPixelsAlongHeightLandscape / design.height);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);

    engine::FileUtils::getInstance().setSearchPaths(kSearchPaths);
    for (const char* effect : kPreloadedEffects) engine::AudioEngine::getInstance().preloadEffect(effect);
    for (const char* sheet : kSpriteSheets) engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);

    if (!PrivateUserDefault::getInitialLaunch()) PrivateUserDefault::setInitialLaunch(true);
    const int launchCount = PrivateUserDefault::getLaunchCount() + 1;
    engine::log("launch count : %d", launchCount);
    PrivateUserDefault::setLaunchCount(launchCount);
    PrivateUserDefault::setStageUnlocked(1, true);

    StageManager::getInstance();
    AdInterstitialUtil::getInstance()->recordLaunchTime();

    director.runWithScene(engine::Scene::create().get());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director& director = engine::Director::getInstance();
    director.pause();
    AdInterstitialUtil::getInstance()->recordHideTime();
    PrivateUserDefault::setIsPauseInBG(true);
    director.stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::getInstance();
    director.resume();
    AdInterstitialUtil::getInstance()->showAdSplashBack();
    director.startAnimation();
}
