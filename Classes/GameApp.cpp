#include "GameApp.h"

#include <string>
#include <vector>

#include "GameIdentity.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "game/GameScene.h"
#include "game/RunPause.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "progress/StageManager.h"
#include "screens/TitleScene.h"

namespace {

constexpr float kArtPixelsAlongHeightPortrait = 960.f, kArtPixelsAlongHeightLandscape = 640.f;

const std::vector<std::string> kSearchPaths = {"data", "fonts", "images", "sounds"};
const char* const kPreloadedEffects[] = {"SE_Enter.wav", "coin03.mp3", "SE_gameover.mp3",
                                         "SE_Best.wav", "SE_Star.mp3"};
const char* const kSpriteSheets[] = {"main_gameimage.plist", "ending_gameimage.plist",
                                     "splash_gameimage.plist"};
// The launch sheets' images and the title's, decoded side by side before the sheets load: most
// of the time to the first title frame is spent inflating them.
const std::vector<std::string> kImagesBeforeTheTitle = {
    "main_gameimage.png", "ending_gameimage.png", "splash_gameimage.png", "title_gameimage.png"};

// The game scene of the running scene (its direct child with the game scene's tag), or null.
GameScene* runningGameScene() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    // The cast also gives null when the tagged child is missing or is of another type, so callers
    // need only one null test.
    return dynamic_cast<GameScene*>(scene->getChildByTag(GameApp::kGameSceneTag));
}

// A run that has started and is not over: playing, clearing, paused, or waiting behind the help
// layer after a revive.
bool isRunUnderway(GameScene* game) {
    // A null game counts as no run, which lets callers pass the lookup result straight in.
    return game && game->getIsGameStart() && !game->getIsGameOver();
}

}  // namespace

GameApp::GameApp() : engine::Application(gameIdentity()) {}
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
    const engine::Size& portraitDesign = gameIdentity().designSize;
    const engine::Size design =
        portrait ? portraitDesign : engine::Size(portraitDesign.height, portraitDesign.width);
    director.setContentScaleFactor(portrait ? kArtPixelsAlongHeightPortrait / design.height
                                            : kArtPixelsAlongHeightLandscape / design.height);
    view->setDesignResolutionSize(design.width, design.height,
                                  engine::ResolutionPolicy::FixedWidth);

    engine::FileUtils::getInstance().setSearchPaths(kSearchPaths);
    engine::TextureCache::getInstance().decodeAhead(kImagesBeforeTheTitle);
    for (const char* effect : kPreloadedEffects)
        engine::AudioEngine::getInstance().preloadEffect(effect);
    for (const char* sheet : kSpriteSheets)
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);

    if (!PrivateUserDefault::getInitialLaunch()) PrivateUserDefault::setInitialLaunch(true);
    const int launchCount = SavedRange::saturatingAdd(
        SavedRange::count(PrivateUserDefault::getLaunchCount(), "LaunchCount"), 1);
    engine::log("launch count : %d", launchCount);
    PrivateUserDefault::setLaunchCount(launchCount);
    PrivateUserDefault::setStageUnlocked(1, true);

    StageManager::getInstance();
    AdInterstitialUtil::getInstance()->recordLaunchTime();

    engine::RefPtr<engine::Scene> title = TitleScene::sceneWithStartingUp(true);
    if (!title) {
        // Without its pictures the title cannot be shown; an empty screen keeps the app alive.
        engine::log("GameApp: the title scene could not be built");
        title = engine::Scene::create();
    }
    director.runWithScene(title.get());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director& director = engine::Director::getInstance();
    if (GameScene* game = runningGameScene()) {
        if (isRunUnderway(game)) {
            game->pauseGame();
        } else if (game->getIsGameOver()) {
            game->closeSplashLayer();
        }
    }
    runpause::holdFrames();
    AdInterstitialUtil::getInstance()->recordHideTime();
    PrivateUserDefault::setIsPauseInBG(true);
    director.stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::getInstance();
    // A run that was underway stays frozen behind its pause layer until the player leaves it.
    if (isRunUnderway(runningGameScene())) {
        runpause::holdFrames();
    } else {
        runpause::releaseFrames();
    }
    AdInterstitialUtil::getInstance()->showAdSplashBack();
    director.startAnimation();
}
