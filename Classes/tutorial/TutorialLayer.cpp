/*
 * Runs the tutorial's short play from a still start to a crash or a clear. init builds the rope,
 * head, bumpers, bars and touch input; gameStart then switches on the frame update, which moves
 * the head, trims the rope and handles the bars before it looks at the score. The score is kept by
 * the parent scene, so points, hints and the outcome go through getTutorialScene. Bars left behind
 * are moved ahead again, and isGameEnd keeps a queued clear from following a crash.
 */
#include "tutorial/TutorialLayer.h"

#include "CommonFunction.h"
#include "RandomInt.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/InstantActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "game/HeadMotion.h"
#include "game/InputLayer.h"
#include "game/RunPause.h"
#include "tutorial/TutorialScene.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr const char* kBarFrame = "main_enemy_stage_1.png";
constexpr const char* kTopBumperFrame = "tutorial_bumper_top.png";
constexpr const char* kBottomBumperFrame = "tutorial_bumper_bottom.png";
constexpr const char* kSuccessFrame = "tutorial_result_success.png";
constexpr const char* kFailFrame = "tutorial_result_fail.png";
constexpr const char* kTopHint = "tutorial_text_top.png";
constexpr const char* kBottomHint = "tutorial_text_bottom.png";
constexpr const char* kEnemyHint = "tutorial_text_enemy.png";
constexpr const char* kGameOverSound = "SE_gameover.mp3";

constexpr float kHeadWidthShare = 0.25f;
constexpr float kFirstBarSpace = 250.f;
constexpr float kMinNarrowedGap = 55.f;
constexpr int kBarSpaceMin = 25;
constexpr int kBarSpaceMax = 30;
constexpr float kBarSpaceUnit = 10.f;
constexpr int kBarHeightStepMin = 2;
constexpr int kBarHeightStepMax = 3;
constexpr float kBarHeightBase = 0.75f;
constexpr float kBarHeightStep = 0.1f;
constexpr float kResultAheadShare = 0.2f;
constexpr float kResultFadeSeconds = 0.15f;
constexpr float kResultHoldSeconds = 0.3f;
constexpr float kBumperFlashSeconds = 0.3f;
constexpr engine::Color3B kBumperFlashColor(255, 153, 153);
constexpr int kClearActionTag = 1;
constexpr uint8_t kTransparent = 0;
}  // namespace

RefPtr<TutorialLayer> TutorialLayer::create() {
    return engine::makeRef<TutorialLayer>();
}

bool TutorialLayer::init() {
    if (!engine::Layer::init()) return false;
    winSize = engine::Director::getInstance().getVisibleSize();
    centerPosition = Vec2(winSize.width * 0.5f, winSize.height * 0.5f);
    // winSize has to be set by now, because the first bar's x is taken from it: 5 widths, or 2400
    // on a 480-point window.
    initVariables();

    if (!rope.init(this, engine::Color3B::black(), kTagRope, kTagStartRope)) {
        engine::log("TutorialLayer: cannot build the play without a sized frame %s",
                    Rope::kFrameName);
        return false;
    }
    RefPtr<engine::Sprite> head = rope.makeSegment();
    head->setPosition(winSize.width * kHeadWidthShare, centerPosition.y);
    addChild(head.get(), kTagPlayer, kTagPlayer);
    player = head.get();
    rope.layStartRow(*head);

    createBumpers();
    createBar();
    // createBumpers and createBar simply return early when a picture is missing, so the failure
    // shows only here, as null pointers or fewer than six bars.
    if (!topBumper || !bottomBumper || bars.size() != 2 * kPairCount) {
        engine::log("TutorialLayer: the bumpers or bars could not be built");
        return false;
    }

    RefPtr<InputLayer> input = InputLayer::create();
    if (!input) return false;
    input->setDelegate(this);
    addChild(input.get(), kTagInputLayer, kTagInputLayer);
    return true;
}

void TutorialLayer::initVariables() {
    isGameEnd = false;
    isTouching = false;
    speedY = 0.f;
    isTopHit = false;
    isBottomHit = false;
    barSpace = 0.f;
    barGap = kFirstBarGap;
    nextBarX = kFirstBarWidths * winSize.width;
    isTopTextShown = false;
    isBottomTextShown = false;
    isEnemyTextShown = false;
    isPassing = false;
    isClearQueued = false;
}

RefPtr<engine::Sprite> TutorialLayer::makeBlackSprite(const char* frameName) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (sprite) sprite->setColor(engine::Color3B::black());
    return sprite;
}

void TutorialLayer::createBumpers() {
    RefPtr<engine::Sprite> top = engine::Sprite::createWithSpriteFrameName(kTopBumperFrame);
    RefPtr<engine::Sprite> bottom = engine::Sprite::createWithSpriteFrameName(kBottomBumperFrame);
    if (!top || !bottom) return;
    // Only the width is stretched: a picture 120 wide on a 480-point window gets a scale of 4. The
    // left anchor lets keepBumpersInView place the bumper by the screen's left edge.
    top->setScaleX(winSize.width / top->getContentSize().width);
    top->setAnchorPoint(Vec2(0.f, 1.f));
    top->setPosition(0.f, winSize.height);
    addChild(top.get(), kTagTopBumper, kTagTopBumper);
    topBumper = top.get();

    bottom->setScaleX(winSize.width / bottom->getContentSize().width);
    bottom->setAnchorPoint(Vec2(0.f, 0.f));
    bottom->setPosition(0.f, 0.f);
    addChild(bottom.get(), kTagBottomBumper, kTagBottomBumper);
    bottomBumper = bottom.get();
}

void TutorialLayer::createBar() {
    for (int i = 0; i < 2 * kPairCount; ++i) {
        RefPtr<engine::Sprite> bar = makeBlackSprite(kBarFrame);
        if (!bar) return;
        barSpace = kFirstBarSpace;
        if (i % 2 == 0) {
            // Hanging from the top edge: the bar's centre lies on it.
            bar->setPosition(nextBarX, winSize.height);
            nextBarX = bar->getPositionX() + barSpace;
        } else {
            placeLowerBar(bar.get(), bars.back());
            // The gap is used first and narrowed afterwards, so the pairs open 150, 105 and 60. As
            // 60 still passes the test, barGap ends at 15, the value placeLowerBar uses when
            // updateBar moves a pair.
            if (barGap >= kMinNarrowedGap) barGap -= kBarGapNarrowing;
        }
        addChild(bar.get(), kTagBar, kTagBar);
        bars.push_back(bar.get());
    }
}

void TutorialLayer::placeLowerBar(engine::Sprite* lower, const engine::Sprite* upper) {
    const float height = lower->getBoundingBox().size.height;
    // Both bars are placed by their centres and share one picture, so the centres lie a full
    // height plus the gap apart. With height 400, the upper centre at 320 and a gap of 150, the
    // lower centre is at -230 and the facing edges at 120 and -30.
    lower->setPosition(upper->getPositionX(), upper->getPositionY() - barGap - height);
}

void TutorialLayer::gameStart() {
    scheduleUpdate();
}

void TutorialLayer::update(float) {
    if (isGameEnd) return;
    updatePlayer();
    updateRope();
    updateBar();
    // The run goes on during the clear delay, so isClearQueued keeps later frames from queueing a
    // second clear. A point earned on the crash frame queues none, because updateBar has already
    // ended the play.
    if (isGameEnd || isClearQueued) return;
    TutorialScene* scene = getTutorialScene();
    if (scene && scene->getScore() >= kClearScore) {
        isClearQueued = true;
        RefPtr<engine::Action> clear = engine::Sequence::create({
            engine::DelayTime::create(kClearDelaySeconds),
            engine::CallFunc::create([this] { stageClear(); }),
        });
        clear->setTag(kClearActionTag);
        runAction(clear);
    }
}

void TutorialLayer::updatePlayer() {
    // While paused only the head's part is skipped; update still goes on to the rope and the bars.
    if (runpause::isRunPaused(getTutorialScene())) return;

    HeadMotion motion{player->getPosition(), speedY};
    step(motion, isTouching);
    speedY = motion.speedY;
    player->setPosition(motion.position);
    // Speed and position are stored first because the bumpers may correct both, and the rope has
    // to follow the corrected head.
    updateBumpers();

    rope.follow(player->getPosition(), speedY);
    Rope::scrollToHead(*this, player->getPositionX(), winSize.width);
    // Again after the scroll, so the bumpers cover the window's full width when drawn.
    keepBumpersInView();
}

void TutorialLayer::keepBumpersInView() {
    // The layer scrolls by its own x, so the opposite value is the screen's left edge: at layer x
    // -700 the bumpers stand at 700.
    topBumper->setPositionX(-getPositionX());
    bottomBumper->setPositionX(-getPositionX());
}

void TutorialLayer::updateBumpers() {
    keepBumpersInView();
    updateBumper(topBumper, true);
    updateBumper(bottomBumper, false);
}

void TutorialLayer::updateBumper(engine::Sprite* bumper, bool isTop) {
    const engine::Rect head = player->getBoundingBox();
    const engine::Rect box = bumper->getBoundingBox();
    const float halfHeight = head.size.height * 0.5f;
    const bool contact = isTop ? head.getMaxY() >= box.getMinY() : head.getMinY() <= box.getMaxY();
    bool& isHit = isTop ? isTopHit : isBottomHit;
    if (!contact) {
        if (isHit) {
            isHit = false;
            // The flash repeats for ever and may be stopped at a half-way tint, so white is set by
            // hand.
            bumper->stopAllActions();
            bumper->setColor(engine::Color3B::white());
        }
        return;
    }
    // The head is set flush with the bumper: under a lower edge at 300, a head 20 high is centred
    // at 290. A climbing speed of 6 drops to 0.06.
    player->setPositionY(isTop ? box.getMinY() - halfHeight : box.getMaxY() + halfHeight);
    speedY *= kBumperDamping;
    if (isHit) return;
    isHit = true;
    bumper->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::TintTo::create(kBumperFlashSeconds, kBumperFlashColor),
        engine::TintTo::create(kBumperFlashSeconds, engine::Color3B::white()),
    })));
    bool& isTextShown = isTop ? isTopTextShown : isBottomTextShown;
    // Unlike isHit, this flag is not cleared when the head leaves, so a later contact flashes
    // again without repeating the hint.
    if (!isTextShown) {
        isTextShown = true;
        showText(isTop ? kTopHint : kBottomHint);
    }
}

void TutorialLayer::updateRope() {
    // The rope gains a segment per frame, so without this trimming it would grow for as long as
    // the play lasts.
    rope.dropBehind(player->getPositionX(),
                    Rope::removeDistance(winSize.width, Rope::kDefaultRemoveMargin));
}

void TutorialLayer::updateBar() {
    TutorialScene* scene = getTutorialScene();
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        const bool isUpper = i % 2 == 0;
        const float headX = player->getPositionX();

        if (!isEnemyTextShown && bar->getPositionX() - headX < winSize.width) {
            isEnemyTextShown = true;
            showText(kEnemyHint);
            hideFinger();
        }

        // A bar more than half a window behind is reused. The upper bar of a pair comes first in
        // the list, so its lower bar, handled next in the same pass, finds the new position in
        // bars[i - 1].
        if (headX - bar->getPositionX() > winSize.width * 0.5f) {
            barSpace = kBarSpaceUnit * randomSteps(kBarSpaceMin, kBarSpaceMax);
            if (isUpper) {
                // A step of 2 puts the upper bar's centre at 0.95 of the window height, a step of
                // 3 at 1.05.
                const float step = randomSteps(kBarHeightStepMin, kBarHeightStepMax);
                bar->setPosition(nextBarX,
                                 winSize.height * (kBarHeightBase + kBarHeightStep * step));
                nextBarX = bar->getPositionX() + barSpace;
            } else {
                placeLowerBar(bar, bars[i - 1]);
            }
        }

        if (isUpper) {
            const float rightEdge = bar->getBoundingBox().getMaxX();
            // The point comes in the right half of the upper bar: for one centred at 2400 and 60
            // wide, between 2400 and 2430. isPassing is a single flag shared by the pairs and
            // holds back further points while it is set.
            if (headX > rightEdge && isPassing) {
                isPassing = false;
            } else if (headX > bar->getPositionX() && headX < rightEdge && !isPassing) {
                isPassing = true;
                if (scene) scene->updateScore();
            }
        }

        // The boxes are tested after the score, so a point and a crash can fall on the same frame.
        if (player->getBoundingBox().intersectsRect(bar->getBoundingBox())) {
            isGameEnd = true;
            gameEnd();
            return;
        }
    }
}

void TutorialLayer::gameEnd() {
    isGameEnd = true;
    // A clear queued before the crash must not follow it.
    stopActionByTag(kClearActionTag);
    CommonFunction::myEffectPlayWithFile(kGameOverSound);
    playerDieAnimation();
    unscheduleUpdate();
    showResult(false);
    if (TutorialScene* scene = getTutorialScene()) scene->endGame(false);
}

void TutorialLayer::stageClear() {
    if (isGameEnd) return;
    isGameEnd = true;
    // Stopping the update ends the head's motion where it is; unlike a crash, no fall is played.
    unscheduleUpdate();
    showResult(true);
    if (TutorialScene* scene = getTutorialScene()) scene->endGame(true);
}

void TutorialLayer::showResult(bool isSuccess) {
    removeChildByTag(kTagResult, true);
    RefPtr<engine::Sprite> result =
        engine::Sprite::createWithSpriteFrameName(isSuccess ? kSuccessFrame : kFailFrame);
    if (!result) return;
    result->setPosition(player->getPositionX() + winSize.width * kResultAheadShare,
                        player->getPositionY());
    // The picture has to start transparent, or it could show at full strength before the fade
    // begins. The three steps last 0.15 + 0.3 + 0.15 = 0.6 seconds.
    result->setOpacity(kTransparent);
    addChild(result.get(), kTagResult, kTagResult);
    result->runAction(engine::Sequence::create({
        engine::FadeIn::create(kResultFadeSeconds),
        engine::DelayTime::create(kResultHoldSeconds),
        engine::FadeOut::create(kResultFadeSeconds),
    }));
}

void TutorialLayer::playerDieAnimation() {
    rope.fall(*player, winSize.height);
}

void TutorialLayer::showText(const std::string& frameName) {
    if (TutorialScene* scene = getTutorialScene()) scene->showText(frameName);
}

void TutorialLayer::hideFinger() {
    if (TutorialScene* scene = getTutorialScene()) scene->hideFinger();
}

void TutorialLayer::touchBegan(const Vec2&) {
    isTouching = true;
}

void TutorialLayer::touchMoved(const Vec2&) {}

void TutorialLayer::touchEnded(const Vec2&) {
    isTouching = false;
}

TutorialScene* TutorialLayer::getTutorialScene() const {
    // Null until the layer has been added to the scene, which includes the whole of init, so
    // callers test the result before reporting.
    return dynamic_cast<TutorialScene*>(getParent());
}

InputLayer* TutorialLayer::getInputLayer() const {
    return getChildByTag<InputLayer>(kTagInputLayer);
}
