#include "RunFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/store/SettingsStore.h"
#include "game/GameLayer.h"
#include "game/StageLayer.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "stages/Stage1Layer.h"
#include "support/AssetCopy.h"
#include "support/BarOpening.h"
#include "support/JvmSanitizerOptions.h"
#include "support/ProcessState.h"
#include "support/TestJavaHost.h"

namespace runtest {
namespace {

namespace fs = std::filesystem;

}  // namespace

bool startDesktopHost() {
    return testsupport::startJavaHostOnce(
        {{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}});
}

bool stage1WantsFinger(const Stage1Layer& mechanic, bool intoBar) {
    return intoBar ? testsupport::wantsFingerIntoNextBar(mechanic)
                   : testsupport::wantsFingerThroughOpening(mechanic);
}

namespace {

std::string stageTablePlist(const std::vector<StageData>& rows) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<array>\n";
    for (const StageData& row : rows) {
        xml += "<dict><key>id</key><integer>" + std::to_string(row.id) + "</integer>";
        xml += "<key>stage</key><integer>" + std::to_string(row.stage) + "</integer>";
        xml += "<key>score</key><integer>" + std::to_string(row.score) + "</integer>";
        xml +=
            "<key>option_1</key><integer>" + std::to_string(row.option_1) + "</integer></dict>\n";
    }
    return xml + "</array>\n</plist>\n";
}

}  // namespace

void RunFixture::SetUp() {
    // TWINESTEP_RUN_LOG=1 shows the run's log lines while a test runs.
    logs = std::make_unique<engine::LogCapture>(std::getenv("TWINESTEP_RUN_LOG") == nullptr);
    ASSERT_FALSE(dataDir.empty());
    ASSERT_FALSE(assetDir.empty());

    // The game's assets in a folder of the test's own, so that it may bring its own stage table.
    ASSERT_TRUE(testsupport::copyGameAssets(assetDir, true));

    testsupport::freshProcessState();
    engine::SettingsStore::setDataDir(dataDir);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setAssetRoot(assetDir);
    files.setSearchPaths({"data", "fonts", "images", "sounds"});

    engine::Director::getInstance().setContentScaleFactor(2.f);
    engine::seedRandom(20261223);
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"main_gameimage.plist", "ending_gameimage.plist", "splash_gameimage.plist"})
        ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
    PrivateUserDefault::setStageUnlocked(1, true);

    ASSERT_TRUE(startDesktopHost()) << "the desktop Java host is needed (a JDK and the host jar)";
    desktop::JavaHost::reset();
    desktop::JavaHost::setRecording(true);
    VideoAdUtil_Android::getStaticInstance().share();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    takeHostCalls();
}

void RunFixture::TearDown() {
    testsupport::freshProcessState();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    logs.reset();
}

void RunFixture::useStages(const std::vector<StageData>& rows) {
    const fs::path table = fs::path(assetDir) / "data" / "stages.plist";
    std::error_code ignored;
    fs::remove(table, ignored);
    std::ofstream(table) << stageTablePlist(rows);
    StageManager::destroyInstance();
}

GameScene* RunFixture::startStage(int stageId, GameScene::GameStatus status) {
    // A fresh engine for every run the test starts; the previous run's scene goes first.
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setContentScaleFactor(2.f);
    fingerDown = false;
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(stageId, status);
    if (!scene) return nullptr;
    engine::Director::getInstance().runWithScene(scene.get());
    return game();
}

void RunFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::getInstance().stepFrame();
        desktop::JavaHost::pump();
    }
}

void RunFixture::touch(engine::TouchPhase phase, const engine::Vec2& at, int id) {
    engine::Director::getInstance().queueTouch(phase, id, at);
}

void RunFixture::tap(const engine::Vec2& at, int id) {
    touch(engine::TouchPhase::Began, at, id);
    step();
    touch(engine::TouchPhase::Ended, at, id);
    step();
}

void RunFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size& size = node->getContentSize();
    tap(node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f)));
}

GameScene* RunFixture::game() const {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
}

GameLayer* RunFixture::gameLayer() const {
    GameScene* scene = game();
    return scene ? scene->getChildByTag<GameLayer>(GameScene::kTagGameLayer) : nullptr;
}

StageLayer* RunFixture::stage() const {
    GameLayer* layer = gameLayer();
    return layer ? layer->getStage() : nullptr;
}

engine::Vec2 RunFixture::centre() const {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

void RunFixture::startRun() {
    ASSERT_NE(game(), nullptr);
    ASSERT_NE(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
    tapCentre();
    // The help layer fades for 0.1 s before it starts the run.
    step(8);
    ASSERT_TRUE(game()->getIsGameStart());
}

void RunFixture::scorePoint() {
    GameLayer* layer = gameLayer();
    ASSERT_NE(layer, nullptr);
    static_cast<StageDelegate*>(layer)->updateScore();
}

void RunFixture::dieOnObstacle() {
    StageLayer* mechanic = stage();
    ASSERT_NE(mechanic, nullptr);
    ASSERT_TRUE(mechanic->gameEnd(false));
}

void RunFixture::scoreToClear() {
    ASSERT_NE(game(), nullptr);
    while (game()->getScore() < game()->getStage()->score) scorePoint();
    step(static_cast<int>(GameScene::kClearDelay * 60.f + 0.5f));
    ASSERT_NE(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
}

void RunFixture::clearStage(int stageId) {
    ASSERT_NE(startStage(stageId), nullptr);
    startRun();
    scoreToClear();
}

void RunFixture::loseStage(int stageId, int points) {
    ASSERT_NE(startStage(stageId), nullptr);
    startRun();
    for (int i = 0; i < points; ++i) scorePoint();
    ASSERT_TRUE(stage()->gameEnd(true));
    step(61);
    ASSERT_NE(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
}

int RunFixture::stepUntil(const std::function<bool()>& done, int limit) {
    int frames = 0;
    while (frames < limit && !done()) {
        step();
        ++frames;
    }
    return frames;
}

void RunFixture::steerStage1(bool intoBar) {
    auto* mechanic = dynamic_cast<Stage1Layer*>(stage());
    if (mechanic && mechanic->getPlayer()) {
        const bool climb = stage1WantsFinger(*mechanic, intoBar);
        if (climb != fingerDown) {
            touch(climb ? engine::TouchPhase::Began : engine::TouchPhase::Ended, centre(), 7);
            fingerDown = climb;
        }
    }
    step();
}

std::vector<std::string> RunFixture::takeHostCalls() {
    return desktop::JavaHost::takeCalls();
}

std::vector<std::string> RunFixture::takeEffects() {
    std::vector<std::string> effects;
    for (const engine::AudioCall& call : engine::AudioEngine::getInstance().getCalls()) {
        if (call.op == "playEffect") effects.push_back(fs::path(call.file).filename().string());
    }
    engine::AudioEngine::getInstance().clearCalls();
    return effects;
}

}  // namespace runtest
