/*
 * Plays the game by queueing touches, one decision per call of beforeFrame. That method sorts the
 * running scene into cases (a tap to finish, no run, an ending or revive layer, the help layer, a
 * run under way) and the first that fits decides the frame. In a run under way, fly gets a target
 * height from the planner or a fixed rule and asks RopePlanner whether the finger should be down.
 * Touches go through press and lift, which keep fingerDown_ in step with what was queued.
 */
#include "driver/Autopilot.h"

#include <algorithm>

#include "driver/AttractMenus.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "game/RunPause.h"
#include "game/StageLayer.h"
#include "screens/EndingLayer.h"
#include "screens/ReviveLayer.h"

namespace {
// The naive pilots keep this far from the edge they hug, unless told otherwise.
constexpr float kHugMargin = 20.f;
// How long a revive offer or a result stays on screen in attract mode.
constexpr int kAttractPauseFrames = 120;
constexpr int kHelpRetapFrames = 30;

engine::Vec2 screenCentre() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}
}  // namespace

GameScene* Autopilot::findRun() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
}

Autopilot::Autopilot(Style style) : style_(style) {}

Autopilot::Autopilot(Style style, Habits habits) : style_(style), habits_(habits) {}

StageLayer* Autopilot::findStage(GameScene* run) {
    if (!run) return nullptr;
    auto* gameLayer = run->getChildByTag<GameLayer>(GameScene::kTagGameLayer);
    return gameLayer ? gameLayer->getStage() : nullptr;
}

void Autopilot::beforeFrame() {
    if (handedOver_) return;
    // A tap takes two frames: the press was queued last frame, and this one only lifts it.
    if (tapping_) {
        lift();
        tapping_ = false;
        return;
    }
    GameScene* run = findRun();
    StageLayer* stage = findStage(run);
    if (!run || !stage) {
        // Forgetting the stage makes the next one count as new in fly, even if it is allocated at
        // the same address.
        flown_ = nullptr;
        if (attract_ && !run)
            pressAfterPause(attractMenuButton());
        else
            lift();
        return;
    }
    // These layers are handled before waitedFrames_ is cleared below; otherwise their pause would
    // start over each frame and never end.
    if (attract_) {
        if (auto* ending = run->getChildByTag(GameScene::kTagEndingLayer)) {
            goOn(ending->getChildByTag(EndingLayer::kTagPanel), EndingLayer::kTagGoOnMenu);
            return;
        }
        if (auto* revive = run->getChildByTag(GameScene::kTagReviveLayer)) {
            goOn(revive, ReviveLayer::kTagSkipMenu);
            return;
        }
    }
    waitedFrames_ = 0;
    if (run->getChildByTag(GameScene::kTagHelpLayer)) {
        // A fresh run, or one revived, waits for a touch; a tap starts its fade. A layer that
        // was not listening yet (it just came on screen) is tapped again a little later.
        lift();
        if (helpWaitFrames_ == 0) {
            press();
            tapping_ = true;
        }
        // Counts the frames on the help layer, except the one that lifts the tap. A tap at frame 0
        // is therefore followed by the next at frame 31.
        if (++helpWaitFrames_ >= kHelpRetapFrames) helpWaitFrames_ = 0;
        return;
    }
    helpWaitFrames_ = 0;
    // The player is checked here because fly uses it without a test of its own.
    const bool underWay = run->getIsGameStart() && !runpause::isRunPaused(run) &&
                          !run->getIsGameOver() && !stage->getIsGameEnd() && stage->getPlayer();
    if (!underWay) {
        lift();
        return;
    }
    fly(*stage);
}

void Autopilot::fly(StageLayer& stage) {
    // A new stage starts with no plan, measure or remembered heights. The steady count starts
    // full, so the first finger move need not wait.
    if (flown_ != &stage) {
        planner_.reset();
        flown_ = &stage;
        resetMeasure();
        plansKept_ = 0;
        framesSinceFingerMoved_ = habits_.steadyFrames;
    }
    const bool planning = style_ == Style::Avoiding || style_ == Style::HumanLike;
    float target = planning ? planner_.target(stage) : naiveTarget(stage);
    if (style_ == Style::HumanLike) target = laggedTarget(target);
    if (measuring_) {
        // A naive pilot has not run the planner this frame, so it runs here with its height unused
        // before the room is asked for.
        if (!planning) planner_.target(stage);
        const float room = planner_.roomAroundHead(stage);
        // A negative room means no opening was met and must not replace the minimum.
        if (room >= 0.f && (tightestRoom_ < 0.f || room < tightestRoom_)) tightestRoom_ = room;
    }
    // Counted before the check: with steadyFrames at 4, a move is followed by three held frames
    // and the fourth may move again.
    ++framesSinceFingerMoved_;
    if (!mayMoveFinger()) return;
    const engine::Sprite* head = stage.getPlayer();
    const bool wanted = RopePlanner::wantsFinger(head->getPositionY(), stage.getSpeedY(), target);
    // A fade or another finger may have taken the rope's finger away: put ours down afresh.
    if (wanted && !stage.getIsTouching()) {
        lift();
        press();
        framesSinceFingerMoved_ = 0;
    } else if (!wanted && fingerDown_) {
        lift();
        framesSinceFingerMoved_ = 0;
    }
}

float Autopilot::laggedTarget(float planned) {
    const int slots = static_cast<int>(plans_.size());
    // The array is a ring of 32 heights. With a reaction of 12, the 50th plan goes to slot 49 % 32
    // = 17 and the answer comes from slot 37 % 32 = 5, the 38th plan. Clamping the lag to 31 keeps
    // it within what the ring still holds.
    plans_[static_cast<size_t>(plansKept_ % slots)] = planned;
    ++plansKept_;
    // Until it has flown its reaction time, it goes by the first plan it saw.
    const int lag =
        std::min(std::clamp(habits_.reactionFrames, 0, kMaxReactionFrames), plansKept_ - 1);
    return plans_[static_cast<size_t>((plansKept_ - 1 - lag) % slots)];
}

bool Autopilot::mayMoveFinger() const {
    return style_ != Style::HumanLike || framesSinceFingerMoved_ >= habits_.steadyFrames;
}

void Autopilot::goOn(engine::Node* parent, int menuTag) {
    engine::Node* menu = parent ? parent->getChildByTag(menuTag) : nullptr;
    // A null button still goes on, so that the finger lifts and the pause keeps counting.
    pressAfterPause(menu && !menu->getChildren().empty() ? menu->getChildren().front().get()
                                                         : nullptr);
}

void Autopilot::pressAfterPause(const engine::Node* button) {
    lift();
    // The press can come on the 120th frame. If there is no button by then the count is not
    // cleared, so one that appears later is pressed at once.
    if (++waitedFrames_ < kAttractPauseFrames) return;
    if (!button || !button->getParent()) return;
    const engine::Rect box = button->getBoundingBox();
    press(button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
    tapping_ = true;
    waitedFrames_ = 0;
}

float Autopilot::naiveTarget(const StageLayer&) const {
    const float height = engine::Director::getInstance().getVisibleSize().height;
    // An offset of zero or less means the usual margin: on a 480-point height the top hugger then
    // aims at 460 and the bottom one at 20.
    const float offset = habits_.edgeOffset > 0.f ? habits_.edgeOffset : kHugMargin;
    switch (style_) {
        case Style::HugTop:
            return height - offset;
        case Style::HugBottom:
            return offset;
        case Style::HoldMiddle:
        case Style::Avoiding:
        case Style::HumanLike:
            break;
    }
    return height / 2.f;
}

void Autopilot::queue(engine::TouchPhase phase) {
    if (sink_)
        sink_(phase, kFinger, fingerPoint_);
    else
        engine::Director::getInstance().queueTouch(phase, kFinger, fingerPoint_);
}

void Autopilot::press() {
    press(screenCentre());
}

void Autopilot::press(const engine::Vec2& point) {
    // Kept because lift ends the touch at this same point.
    fingerPoint_ = point;
    queue(engine::TouchPhase::Began);
    fingerDown_ = true;
}

void Autopilot::lift() {
    // Makes lifting harmless when the finger is up, so callers need not check and no Ended goes
    // out without a Began.
    if (!fingerDown_) return;
    queue(engine::TouchPhase::Ended);
    fingerDown_ = false;
}

void Autopilot::handOver() {
    // The lift comes first, as beforeFrame does nothing once handedOver_ is set and would leave
    // the finger down.
    lift();
    tapping_ = false;
    handedOver_ = true;
}
