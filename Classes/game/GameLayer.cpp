/*
 * Joins the run's controller to the mechanic being played. init builds a coloured background and,
 * above it, the mechanic layer that suits the delegate's stage record; from then on both are found
 * by tag, not through stored pointers. Commands and touches go down to the mechanic, while its
 * questions and the report of a death go up through the delegate. Touches are dropped while frames
 * are held, save that an end is remembered for resumeGame to hand over. The per-frame check for a
 * background pause is scheduled by startGame and unscheduled by endGame or clearGame.
 */
#include "game/GameLayer.h"

#include <cstring>

#include "GameConstants.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NumberText.h"
#include "game/RunPause.h"
#include "game/StageLayerFactory.h"

namespace {
constexpr int kBackgroundZ = 1;
constexpr int kStageZ = 2;
}  // namespace

engine::RefPtr<GameLayer> GameLayer::create(GameLayerDelegate* gameLayerDelegate) {
    return engine::makeRef<GameLayer>(gameLayerDelegate);
}

bool GameLayer::init(GameLayerDelegate* gameLayerDelegate) {
    if (!engine::Layer::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    delegate = gameLayerDelegate;
    // Needs winSize and delegate set first: the background is cut to that size, and its colour
    // depends on the delegate's skin and record.
    setBG();
    if (engine::RefPtr<StageLayer> stage = createStageLayer(stageType(), this)) {
        addChild(stage.get(), kStageZ, kStageTag);
    }
    return true;
}

int GameLayer::stageType() const {
    const StageData* record = delegate ? delegate->getStage() : nullptr;
    return record ? record->stage : 0;
}

void GameLayer::setBG() {
    engine::RefPtr<engine::LayerColor> background = engine::LayerColor::create(
        engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height);
    addChild(background.get(), kBackgroundZ, kBackgroundTag);

    const int skinId = getSkinColorId();
    if (skinId < 0) engine::log("GameLayer: skin id %d is not valid, using skin 0", skinId);
    background->setColor(fieldColor(skinId, stageType()));
}

// Skins outside the colour tables fall back to white on the road and black elsewhere. For example,
// skin -1 with type 4 gives skinMainColors[0], and with type 1 gives skinBackgroundColors[0].
engine::Color3B GameLayer::fieldColor(int skinId, int stageType) {
    if (skinId < 0) skinId = 0;
    const bool road = stageType == kRoadStageType;
    if (!hasSkinColors(skinId)) return road ? engine::Color3B::white() : engine::Color3B::black();
    return road ? skinMainColors[skinId] : skinBackgroundColors[skinId];
}

void GameLayer::startGame() {
    scheduleUpdate();
    if (StageLayer* stage = getStage()) stage->gameStart();
    // Skin ids beyond the colour tables are the rainbow skin.
    if (getSkinColorId() >= kSkinTableSize && stageType() == kRoadStageType) {
        getBackground()->runAction(StageLayer::createRainbowAnimation());
    }
}

// Reports a death, so success is passed on as false; a clear starts in the scene and comes down
// through clearGame, which therefore reports nothing back.
void GameLayer::endGame(bool revivable) {
    unscheduleUpdate();
    if (delegate) delegate->endGame(false, revivable);
}

void GameLayer::clearGame() {
    unscheduleUpdate();
    if (StageLayer* stage = getStage()) stage->gameClear();
}

void GameLayer::restartGame() {
    if (StageLayer* stage = getStage()) stage->gameRestart();
}

void GameLayer::resumeGame() {
    resume();
    if (!endHeldBack) return;
    // Cleared before the end is passed on, so one held-back end is delivered once. It goes
    // straight to the mechanic and does not pass through the frame check in touchEnded.
    endHeldBack = false;
    if (StageLayer* stage = getStage()) stage->touchEnded(heldBackEndLocation);
}

void GameLayer::update(float) {
    if (!runpause::isBackgroundPauseDue()) return;
    // With no parent, or one that is not a RunPauseDelegate, the cast gives null and nothing is
    // paused.
    if (auto* run = dynamic_cast<RunPauseDelegate*>(getParent())) run->pauseGame();
}

void GameLayer::touchBegan(const engine::Vec2& location) {
    if (runpause::isFrameHeld()) return;
    // Every touch logs its place: put together without printf, the same text as "%f, %f".
    static constexpr char kHead[] = "GameLayer touchBegan (";
    // Room for the head, two numbers, and the three characters of the comma, space and closing
    // bracket. A touch at (1.5, 2) logs "GameLayer touchBegan (1.500000, 2.000000)".
    char line[sizeof kHead + 2 * engine::kFixedTextCapacity + 3];
    // Leaves out the terminating zero of kHead, so the first number is written over it. The line
    // is never terminated; logLine is given its length instead.
    size_t length = sizeof kHead - 1;
    std::memcpy(line, kHead, length);
    length += engine::writeFixedText(location.x, line + length);
    line[length++] = ',';
    line[length++] = ' ';
    length += engine::writeFixedText(location.y, line + length);
    line[length++] = ')';
    engine::logLine(line, length);
    if (StageLayer* stage = getStage()) stage->touchBegan(location);
}

void GameLayer::touchMoved(const engine::Vec2& location) {
    if (runpause::isFrameHeld()) return;
    if (StageLayer* stage = getStage()) stage->touchMoved(location);
}

void GameLayer::touchEnded(const engine::Vec2& location) {
    if (runpause::isFrameHeld()) {
        endHeldBack = true;
        // A later end during the same hold overwrites this one, so only the last place is kept.
        heldBackEndLocation = location;
        return;
    }
    if (StageLayer* stage = getStage()) stage->touchEnded(location);
}

void GameLayer::showGoalLine() {
    if (StageLayer* stage = getStage()) stage->showGoalLine();
}

void GameLayer::hideGoalLine() {
    if (StageLayer* stage = getStage()) stage->hideGoalLine();
}

void GameLayer::showBestLine() {
    if (StageLayer* stage = getStage()) stage->showBestLine();
}

void GameLayer::hideBestLine() {
    if (StageLayer* stage = getStage()) stage->hideBestLine();
}

StageLayer* GameLayer::getStage() const {
    return getChildByTag<StageLayer>(kStageTag);
}

engine::LayerColor* GameLayer::getBackground() const {
    return getChildByTag<engine::LayerColor>(kBackgroundTag);
}

int GameLayer::getScore() {
    return delegate ? delegate->getScore() : 0;
}

void GameLayer::updateScore() {
    if (delegate) delegate->updateScore();
}

int GameLayer::getStageScore() {
    const StageData* record = delegate ? delegate->getStage() : nullptr;
    return record ? record->score : 0;
}

int GameLayer::getStageBalanceVar() {
    const StageData* record = delegate ? delegate->getStage() : nullptr;
    return record ? record->option_1 : 0;
}

// 0 is also a real skin id, so a layer without a delegate is painted as skin 0.
int GameLayer::getSkinColorId() {
    return delegate ? delegate->getSkinColorId() : 0;
}

int GameLayer::getBestScore() {
    return delegate ? delegate->getBestScore() : 0;
}
