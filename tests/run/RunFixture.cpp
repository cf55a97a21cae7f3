/*
 * Drives whole game runs for tests on a hosted engine. SetUp prepares assets, host, random seed
 * and progress. startStage then builds a scene on a reset director, startRun taps through the help
 * layer, and the scoring and dying helpers push the run to its end. What the helpers know of the
 * run they look up again from the director's running scene, and fingerDown is the one piece of run
 * state kept here.
 */
#include "RunFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/GameLayer.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "stages/Stage1Layer.h"
#include "support/AssetCopy.h"
#include "support/BarOpening.h"
#include "support/JvmSanitizerOptions.h"
#include "support/StageTable.h"

namespace runtest {
// Only decides and sends no touch, so steerStage1 and the scripted-run pilot fly by the same rule.
bool stage1WantsFinger(const Stage1Layer& mechanic, bool intoBar) {
    return intoBar ? testsupport::wantsFingerIntoNextBar(mechanic)
                   : testsupport::wantsFingerThroughOpening(mechanic);
}

// TWINESTEP_RUN_LOG=1 shows the run's log lines while a test runs.
RunFixture::RunFixture()
    : logs(std::make_unique<engine::LogCapture>(std::getenv("TWINESTEP_RUN_LOG") == nullptr)) {}

void RunFixture::SetUp() {
    ASSERT_FALSE(assetDir.empty());
    // The game's assets in a folder of the test's own, so that it may bring its own stage table.
    ASSERT_TRUE(testsupport::copyGameAssets(assetDir, true));
    HostedGameFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    engine::seedRandom(20261223);
    PrivateUserDefault::setStageUnlocked(1, true);
}

void RunFixture::TearDown() {
    HostedGameFixture::TearDown();
    // Released last, so lines logged during the base teardown are still captured.
    logs.reset();
}

void RunFixture::useStages(const std::vector<StageData>& rows) {
    ASSERT_TRUE(testsupport::writeStageTable(assetDir, rows));
    // An instance built earlier could still hold the old rows.
    StageManager::destroyInstance();
}

GameScene* RunFixture::startStage(int stageId, GameScene::GameStatus status) {
    // A fresh engine for every run the test starts; the previous run's scene goes first.
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setContentScaleFactor(2.f);
    // The reset engine has no finger down. A stale true would make steerStage1 hold back the first
    // Began.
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
    HostedGameFixture::tap(at.x, at.y, id);
}

GameScene* RunFixture::game() const {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
}

// Null passes along the chain: without a game scene this is null, and so is stage().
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

// The 0.1 s fade is 6 frames at 60 a second, so 8 frames leave a margin.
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
    // Adding 0.5 before the cast rounds to the nearest frame: a product of 41.99 gives 42, not 41.
    step(static_cast<int>(GameScene::kClearDelay * 60.f + 0.5f));
    ASSERT_NE(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
}

void RunFixture::clearStage(int stageId) {
    ASSERT_NE(startStage(stageId), nullptr);
    startRun();
    scoreToClear();
}

// Keep points below the stage's target, since reaching it is how scoreToClear brings about a
// clear.
void RunFixture::loseStage(int stageId, int points) {
    ASSERT_NE(startStage(stageId), nullptr);
    startRun();
    for (int i = 0; i < points; ++i) scorePoint();
    ASSERT_TRUE(stage()->gameEnd(true));
    // One second of frames plus one.
    step(61);
    ASSERT_NE(game()->getChildByTag(GameScene::kTagEndingLayer), nullptr);
}

void RunFixture::steerStage1(bool intoBar) {
    auto* mechanic = dynamic_cast<Stage1Layer*>(stage());
    if (mechanic && mechanic->getPlayer()) {
        const bool climb = stage1WantsFinger(*mechanic, intoBar);
        // A touch is queued only on a change: wanting down, down, up over three frames sends
        // Began, nothing, Ended. It is queued before the step so that this frame sees it.
        if (climb != fingerDown) {
            touch(climb ? engine::TouchPhase::Began : engine::TouchPhase::Ended, centre(), 7);
            fingerDown = climb;
        }
    }
    step();
}

std::vector<std::string> RunFixture::takeEffects() {
    std::vector<std::string> effects;
    for (const std::string& file : playedEffects())
        effects.push_back(std::filesystem::path(file).filename().string());
    // Cleared after the names are copied, so the next call lists only later effects.
    engine::AudioEngine::getInstance().clearCalls();
    return effects;
}

}  // namespace runtest
