#include "driver/StageTrials.h"

#include <filesystem>

#include "GameApp.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "game/GameScene.h"
#include "progress/PrivateUserDefault.h"

namespace driver {
namespace {
constexpr float kWindowWidth = 360.f, kWindowHeight = 640.f;
// A run starts within this many frames of its help layer.
constexpr int kStartFrames = 600;
}  // namespace

Autopilot::Habits humanHabits(int reactionFrames) {
    Autopilot::Habits habits;
    habits.reactionFrames = reactionFrames;
    habits.steadyFrames = kHumanSteadyFrames;
    return habits;
}

Autopilot::Habits naiveHabits(const NaivePilot& pilot) {
    Autopilot::Habits habits;
    habits.edgeOffset = pilot.edgeOffset;
    return habits;
}

StageTrials::StageTrials() = default;

StageTrials::~StageTrials() {
    if (!opened_) return;
    engine::Director::getInstance().reset();
    engine::View::setFactory(nullptr);
    app_.reset();
    engine::resetRandomSource();
}

bool StageTrials::open(const std::string& assetDir, const std::string& dataDir) {
    quiet_ = std::make_unique<engine::LogCapture>(true);
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    engine::SettingsStore::setDataDir(dataDir);
    // Sheets name their textures from the root: a relative root would be taken twice.
    std::error_code error;
    engine::FileUtils::getInstance().setAssetRoot(
        std::filesystem::absolute(assetDir, error).string());
    engine::AudioEngine::getInstance().setBackend(nullptr);
    engine::View::setFactory([](const std::string& title) {
        return engine::RefPtr<engine::View>(
            new engine::View(title, engine::Size(kWindowWidth, kWindowHeight)));
    });
    opened_ = true;
    app_ = std::make_unique<GameApp>();
    if (!app_->applicationDidFinishLaunching() || !director.getRunningScene()) {
        quiet_.reset();
        engine::log("stage trials: the game did not launch");
        return false;
    }
    return true;
}

void StageTrials::step() {
    engine::Director::getInstance().stepFrame();
    // Kept, the quiet lines would pile up over thousands of flights.
    quiet_->clear();
}

TrialOutcome StageTrials::fly(int stageId, uint64_t seed, Autopilot::Style style, int frameLimit,
                              Autopilot::Habits habits) {
    TrialOutcome outcome;
    engine::Director& director = engine::Director::getInstance();
    // Every flight is the stage's first: passing a best score sets off an effect that draws
    // random numbers, so the flights before would change the course.
    PrivateUserDefault::setBestScoreWithStage(stageId, 0);
    engine::seedRandom(seed);
    engine::RefPtr<engine::Scene> scene = GameScene::createScene(stageId, GameScene::Start);
    if (!scene) return outcome;
    director.replaceScene(scene.get());
    step();
    GameScene* run = Autopilot::findRun();
    if (!run) return outcome;
    outcome.target = run->getStageData().score;
    outcome.mechanic = run->getStageData().stage;

    Autopilot pilot(style, habits);
    pilot.setMeasuring(true);
    for (int frame = 0; frame < kStartFrames && !run->getIsGameStart(); ++frame) {
        pilot.beforeFrame();
        step();
    }
    while (run->getIsGameStart() && outcome.frames < frameLimit) {
        pilot.beforeFrame();
        step();
        ++outcome.frames;
        outcome.score = run->getScore();
        if (outcome.score >= outcome.target) {
            outcome.cleared = true;
            break;
        }
        if (run->getIsGameOver()) {
            outcome.died = true;
            break;
        }
    }
    outcome.tightestRoom = pilot.getTightestRoom();
    pilot.handOver();
    // Back to an empty scene, so no run of this flight lives on into the next.
    engine::RefPtr<engine::Scene> empty = engine::Scene::create();
    director.replaceScene(empty.get());
    step();
    return outcome;
}

}  // namespace driver
