/*
 * Runs the shared part of a stage: builds the head, the rope and the marker lines, then each frame
 * moves the head, trims the rope and hands over to the mechanic's obstacles. Frames come only
 * between gameStart, which schedules update, and gameEnd or gameClear, which set isGameEnd and
 * unschedule it. After a death gameRestart begins the revival, and timeRestart clears isGameEnd
 * and schedules the frames again. isGameEnd, isUndead and isAwaitingRevival decide which of these
 * calls are taken.
 */
#include "game/StageLayer.h"

#include <vector>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/HeadMotion.h"
#include "game/RunPause.h"

namespace {
constexpr const char* kDeathSound = "SE_gameover.mp3";

constexpr float kHeadStartXRatio = 0.25f;

constexpr int kOpaque = 255;
// Opacity change per frame while invincible. From 255 it falls to 15 in eight frames and is held
// at 0 on the ninth, then climbs back in nine: a blink of 18 frames.
constexpr float kBlinkStep = 30.f;
constexpr engine::Color3B kBestGrey{127, 127, 127};
constexpr engine::Color3B kMarkRed{255, 0, 0};
}  // namespace

engine::RefPtr<StageLayer> StageLayer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<StageLayer>(stageDelegate);
}

bool StageLayer::init(StageDelegate* stageDelegate) {
    if (!engine::Layer::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = engine::Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    delegate = stageDelegate;
    // Comes after the window size and delegate are set, since overrides may read them, and before
    // the rope, which takes ropeColor and whose segments are painted by isRainbow and isUndead.
    initVariables();

    if (!rope.init(this, ropeColor, kPlayRopeTag, kStartRopeTag,
                   [this](engine::Sprite& segment) { paintSegment(segment); })) {
        engine::log("StageLayer: cannot build the stage without a sized frame %s",
                    Rope::kFrameName);
        return false;
    }
    createPlayer();
    createGoalLine();
    createBestLine();
    if (!goalLine || !goalStar || !bestLine || !bestMarker) {
        engine::log("StageLayer: cannot build the stage without its goal and best line frames");
        return false;
    }
    return true;
}

void StageLayer::initVariables() {
    isGameEnd = false;
    isTouching = false;
    isUndead = false;
    isShowGoalLine = false;
    isShowBestLine = false;
    isLineVisible = true;
    speedY = 0.f;
    diePosition = engine::Vec2();
    blinkOpacity = kOpaque;
    blinkStep = -kBlinkStep;
    ropeRemoveMargin = Rope::kDefaultRemoveMargin;
    bestColor = kBestGrey;

    isRainbow = false;
    if (!delegate) {
        ropeColor = engine::Color3B::black();
        backColor = engine::Color3B::white();
        markColor = kMarkRed;
    } else {
        int skinId = delegate->getSkinColorId();
        if (skinId < 0) {
            engine::log("StageLayer: skin id %d is not valid, using skin 0", skinId);
            skinId = 0;
        }
        // An id without colours in the tables selects the rainbow skin. A negative id never gets
        // that far: it has become 0 above.
        if (hasSkinColors(skinId)) {
            ropeColor = skinMainColors[skinId];
            backColor = skinBackgroundColors[skinId];
            markColor = skinAccentColors[skinId];
        } else {
            ropeColor = skinMainColors[1];
            backColor = engine::Color3B::black();
            markColor = kMarkRed;
            isRainbow = true;
        }
    }
    engine::log("%s", "virtual void StageLayer::initVariables()");
}

void StageLayer::gameStart() {
    scheduleUpdate();
}

bool StageLayer::gameEnd(bool isFallen) {
    // Refusing a second end means two strikes in one frame cost one death, with one sound and one
    // report.
    if (isGameEnd || isUndead) return false;
    isGameEnd = true;
    CommonFunction::myEffectPlayWithFile(kDeathSound);
    playerDieAnimation();
    isAwaitingRevival = true;
    unscheduleUpdate();
    // Reported last, so a delegate that answers at once finds the frames stopped and gameRestart
    // ready to be taken. A fall through the bottom is not revivable; the top edge or an obstacle
    // is.
    if (delegate) delegate->endGame(!isFallen);
    return true;
}

void StageLayer::gameClear() {
    // Unlike a death, a clear is taken even while the player is invincible. It leaves
    // isAwaitingRevival alone, so it opens no revival.
    if (isGameEnd) return;
    isGameEnd = true;
    unscheduleUpdate();
}

void StageLayer::gameRestart() {
    if (!isAwaitingRevival) {
        engine::log("StageLayer: no death to revive from, revival ignored");
        return;
    }
    // Cleared first, so a repeated call cannot start a second revival. isGameEnd stays true until
    // timeRestart, which keeps the frames off during the animation.
    isAwaitingRevival = false;
    playerReviveAnimation();
}

void StageLayer::touchBegan(const engine::Vec2&) {
    isTouching = true;
}

void StageLayer::touchMoved(const engine::Vec2&) {}

void StageLayer::touchEnded(const engine::Vec2&) {
    isTouching = false;
}

void StageLayer::timeRestart() {
    isGameEnd = false;
    // Without this the head would set off with the speed it died with.
    speedY = 0.f;
    startPlayerUndead();
    scheduleUpdate();
}

void StageLayer::update(float) {
    if (isGameEnd) return;
    if (isRunPaused()) return;
    updatePlayer();
    // A head that left the screen ends the frame: no obstacle may score or strike a dead player.
    if (isGameEnd) return;
    updateRope();
    updateObstacles();
}

void StageLayer::updateObstacles() {}

void StageLayer::collectHazards(std::vector<Hazard>&) const {}

const std::vector<Hazard>& StageLayer::hazards() const {
    // Clearing keeps the capacity, so steady play rarely allocates. A reference from an earlier
    // call shows the new contents, so callers must not keep it as a snapshot.
    hazardList.clear();
    collectHazards(hazardList);
    return hazardList;
}

void StageLayer::createPlayer() {
    engine::RefPtr<engine::Sprite> head = rope.makeSegment();
    head->setPosition(winSize.width * kHeadStartXRatio, centerPosition.y);
    addChild(head.get(), kHeadTag, kHeadTag);
    player = head.get();
    if (isRainbow) head->runAction(createRainbowAnimation());
    rope.layStartRow(*head);
}

void StageLayer::paintSegment(engine::Sprite& segment) {
    if (isRainbow) segment.runAction(createRainbowAnimation());
    // A new segment starts at the last frame's opacity; updateRope then gives the whole rope the
    // value just stepped.
    if (isUndead) segment.setOpacity(static_cast<uint8_t>(blinkOpacity));
}

void StageLayer::updatePlayer() {
    HeadMotion motion{player->getPosition(), speedY};
    step(motion, isTouching);
    speedY = motion.speedY;
    const engine::Vec2 head = motion.position;
    player->setPosition(head);

    rope.follow(head, speedY);

    // Checked after the rope has followed, so the fatal frame's segment is in the list when the
    // poses are saved. A head exactly at 0 or at the window height still lives. While invincible
    // gameEnd refuses, and the head may travel outside and come back.
    if (head.y > winSize.height || head.y < 0.f) gameEnd(head.y < 0.f);

    Rope::scrollToHead(*this, head.x, winSize.width);

    if (isUndead) {
        float opacity = static_cast<float>(blinkOpacity) + blinkStep;
        if (opacity <= 0.f) {
            opacity = 0.f;
            blinkStep = -blinkStep;
        } else if (opacity >= static_cast<float>(kOpaque)) {
            opacity = static_cast<float>(kOpaque);
            blinkStep = -blinkStep;
        }
        blinkOpacity = static_cast<int>(opacity);
        player->setOpacity(static_cast<uint8_t>(blinkOpacity));
    }
}

void StageLayer::updateRope() {
    // A death earlier in this frame saved the poses by place in the list: keep every segment.
    if (isGameEnd) return;
    rope.dropBehind(player->getPositionX(), Rope::removeDistance(winSize.width, ropeRemoveMargin));
    if (isUndead) {
        for (engine::Sprite* segment : rope.segments())
            segment->setOpacity(static_cast<uint8_t>(blinkOpacity));
    }
}

engine::RefPtr<engine::Action> StageLayer::createRainbowAnimation() {
    // An animation comes free when the sprite that ran it goes (nothing but this list holds it
    // then); rope segments and obstacles come and go every second, so they take kept ones up
    // again instead of building new ones each time. Run again, an animation starts from its
    // beginning, as a new one does.
    static std::vector<engine::RefPtr<engine::Action>> kept;
    for (const engine::RefPtr<engine::Action>& action : kept) {
        if (action->getReferenceCount() != 1) continue;
        // A tag set by the last user would otherwise follow the action to its next sprite.
        action->setTag(engine::Action::kInvalidTag);
        return action;
    }
    engine::RefPtr<engine::Action> fresh = SkinFunction::createRainbowAnimation();
    // With the list full and every entry running, the new animation is handed out but not kept, so
    // it goes with its sprite.
    if (kept.size() < kMaxKeptRainbowAnimations) kept.push_back(fresh);
    return fresh;
}

int StageLayer::currentScore() const {
    return delegate ? delegate->getScore() : 0;
}

void StageLayer::awardPoint() {
    if (delegate) delegate->updateScore();
}

void StageLayer::paintWithSkin(engine::Node* node) {
    if (!node) return;
    node->setColor(ropeColor);
    if (isRainbow) node->runAction(createRainbowAnimation());
}

void StageLayer::onEnter() {
    engine::Layer::onEnter();
    engine::Node* parent = getParent();
    // Looked up on entering because the layer has no ancestors yet during init. With no
    // grandparent, or one of another kind, this is null and the run counts as not paused.
    runPause = dynamic_cast<RunPauseDelegate*>(parent ? parent->getParent() : nullptr);
}

void StageLayer::onExit() {
    // The pointer owns nothing, so it is dropped before the layer can be moved or outlive that
    // scene.
    runPause = nullptr;
    engine::Layer::onExit();
}

bool StageLayer::isRunPaused() const {
    return runpause::isRunPaused(runPause);
}
