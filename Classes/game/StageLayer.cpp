#include "game/StageLayer.h"

#include <vector>

#include "CommonFunction.h"
#include "GameConstants.h"
#include "SkinFunction.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace {
constexpr const char* kRopeFrame = "main_rope.png";
constexpr const char* kDeathSound = "SE_gameover.mp3";

constexpr float kHeadStartXRatio = 0.25f;
constexpr int kStartRopeExtraSegments = 9;
constexpr float kStartRopeOverlap = 0.5f;

constexpr float kForwardStep = 2.0f;
constexpr float kClimbAcceleration = 0.1f;
constexpr float kScrollLineRatio = 0.425f;
constexpr float kRopeStretch = 1.1f;
constexpr float kRopeTurnFactor = 97.344f;
// About 70 segments in portrait and 105 in landscape; room for both before any growth.
constexpr size_t kRopeCapacity = 128;

constexpr int kOpaque = 255;
constexpr float kBlinkStep = 30.f;
constexpr float kStartRemoveMargin = 5.f;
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
    initVariables();

    ropeFrame =
        engine::retainRef(engine::SpriteFrameCache::getInstance().getSpriteFrameByName(kRopeFrame));
    if (!ropeFrame || ropeFrame->getOriginalSize().width <= 0.f ||
        ropeFrame->getOriginalSize().height <= 0.f) {
        engine::log("StageLayer: cannot build the stage without a sized frame %s", kRopeFrame);
        return false;
    }
    ropes.reserve(kRopeCapacity);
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
    lastRopeX = 0.f;
    lastRopePosition = engine::Vec2();
    diePosition = engine::Vec2();
    blinkOpacity = kOpaque;
    blinkStep = -kBlinkStep;
    ropeRemoveMargin = kStartRemoveMargin;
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
    if (isGameEnd || isUndead) return false;
    isGameEnd = true;
    CommonFunction::myEffectPlayWithFile(kDeathSound);
    playerDieAnimation();
    isAwaitingRevival = true;
    unscheduleUpdate();
    if (delegate) delegate->endGame(!isFallen);
    return true;
}

void StageLayer::gameClear() {
    if (isGameEnd) return;
    isGameEnd = true;
    unscheduleUpdate();
}

void StageLayer::gameRestart() {
    if (!isAwaitingRevival) {
        engine::log("StageLayer: no death to revive from, revival ignored");
        return;
    }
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

engine::RefPtr<engine::Sprite> StageLayer::makeRopeSprite() {
    engine::RefPtr<engine::Sprite> segment = engine::Sprite::createWithSpriteFrame(ropeFrame.get());
    segment->setColor(ropeColor);
    return segment;
}

void StageLayer::createPlayer() {
    engine::RefPtr<engine::Sprite> head = makeRopeSprite();
    head->setPosition(winSize.width * kHeadStartXRatio, centerPosition.y);
    addChild(head.get(), kHeadTag, kHeadTag);
    player = head.get();
    lastRopePosition = head->getPosition();
    if (isRainbow) head->runAction(createRainbowAnimation());

    const int count = static_cast<int>(head->getPositionX() / head->getBoundingBox().size.width) +
                      kStartRopeExtraSegments;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<engine::Sprite> segment = makeRopeSprite();
        const float width = segment->getBoundingBox().size.width;
        segment->setPosition(i * width - i * kStartRopeOverlap, centerPosition.y);
        addChild(segment.get(), kStartRopeTag, kStartRopeTag);
        ropes.push_back(segment.get());
        if (isRainbow) segment->runAction(createRainbowAnimation());
    }
}

void StageLayer::updatePlayer() {
    engine::Vec2 head = player->getPosition();
    head.x += kForwardStep;
    speedY += isTouching ? kClimbAcceleration : -kClimbAcceleration;
    head.y += speedY;
    player->setPosition(head);

    if (head.x >= lastRopeX) {
        lastRopeX = head.x;
        createRope(head);
    }

    if (head.y > winSize.height || head.y < 0.f) gameEnd(head.y < 0.f);

    const float scrollLine = winSize.width * kScrollLineRatio - getPositionX();
    const float over = head.x - scrollLine;
    if (over > 0.f) setPositionX(getPositionX() - over);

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

void StageLayer::createRope(const engine::Vec2& position) {
    engine::RefPtr<engine::Sprite> segment;
    if (spareRope) {
        segment = spareRope;
        spareRope = nullptr;
        segment->setColor(ropeColor);
        segment->setOpacity(kOpaque);
        segment->setScaleX(1.f);
    } else {
        segment = makeRopeSprite();
    }
    segment->setPosition(position);
    const float height = segment->getContentSize().height;
    segment->setScaleY(position.distance(lastRopePosition) / height * kRopeStretch);
    // A segment laid in level flight (a speed of exactly 0) is left unturned: squeezed along y,
    // it then lies along the level path. Any other speed takes the plain quotient.
    segment->setRotation(speedY == 0.f ? 0.f : kRopeTurnFactor / speedY);
    lastRopePosition = segment->getPosition();
    addChild(segment.get(), kPlayRopeTag, kPlayRopeTag);
    ropes.push_back(segment.get());
    if (isRainbow) segment->runAction(createRainbowAnimation());
    if (isUndead) segment->setOpacity(static_cast<uint8_t>(blinkOpacity));
}

void StageLayer::updateRope() {
    if (ropes.empty()) return;
    // A death earlier in this frame saved the poses by place in the list: keep every segment.
    if (isGameEnd) return;
    // Every segment past the limit goes, oldest first. In steady play that is exactly one per
    // frame; the starting row, which reaches past the head, holds up the segments laid behind
    // it until its last one clears, and they then go together, so the list does not keep that
    // backlog for the rest of the run.
    const float limit = winSize.width * kScrollLineRatio + ropeRemoveMargin;
    const float headX = player->getPositionX();
    while (!ropes.empty() && headX - ropes.front()->getPositionX() > limit) {
        engine::Sprite* oldest = ropes.front();
        spareRope = engine::retainRef(oldest);
        ropes.pop_front();
        oldest->removeFromParent(true);
    }
    if (isUndead) {
        for (engine::Sprite* segment : ropes)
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
        action->setTag(engine::Action::kInvalidTag);
        return action;
    }
    engine::RefPtr<engine::Action> fresh = SkinFunction::createRainbowAnimation();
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
    runPause = dynamic_cast<RunPauseDelegate*>(parent ? parent->getParent() : nullptr);
}

void StageLayer::onExit() {
    runPause = nullptr;
    engine::Layer::onExit();
}

bool StageLayer::isRunPaused() const {
    return runPause && runPause->getIsPause();
}
