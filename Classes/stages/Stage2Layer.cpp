/*
 * Keeps seven bobbing bars in a ring: createBar lays them out, and updateBar moves each one ahead
 * once it is far enough behind the head. nextBarX holds the right edge of the bar placed last, and
 * the next bar is set off from it. barCount numbers the placements and picks the ones that float
 * in the middle, while a bar's index fixes its side for good. Distance points are added in the
 * player step, not in the obstacle step.
 */
#include "stages/Stage2Layer.h"

#include "RandomInt.h"
#include "engine/CompositeActions.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kBarFrame = "main_enemy_stage_4.png";
constexpr float kBarScale = 0.25f;
constexpr int kLookAheadScreens = 2;
constexpr float kFirstBarSpacing = 3.35f;
constexpr int kMiddleBarEvery = 5;
constexpr float kMoveAheadRatio = 0.5f;
constexpr float kBobRatio = 0.85f;

// Above the three bands the bars close in once more.
constexpr int kClosestSpacingAboveScore = 25;

// Bar widths between a bar and the next one, closing in as the score grows.
float barSpacing(int score) {
    // Scores 21 to 25 use 2.75 and 26 upwards 2.65. The spacing runs from the last bar's right
    // edge to the next centre, so the clear space is half a width less: 3.25 leaves 2.75 widths.
    if (score > kClosestSpacingAboveScore) return 2.65f;
    return byScoreBand(score, 3.25f, 3.0f, 2.75f);
}
}  // namespace

engine::RefPtr<Stage2Layer> Stage2Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage2Layer>(stageDelegate);
}

bool Stage2Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    createBar();
    if (bars.size() != kBarCount) {
        engine::log("Stage2Layer: cannot build the stage without the frame %s", kBarFrame);
        return false;
    }
    return true;
}

void Stage2Layer::initVariables() {
    StageLayer::initVariables();
    nextBarX = kLookAheadScreens * winSize.width;
    barCount = 0;
    scoreDistance.reset();
}

float Stage2Layer::drawBarY(size_t index, float barHeight) const {
    // The draw of 0, 1 or 2 leaves the bar flush with its edge or shifts it inwards by half or all
    // of its height. As seven is odd, bar 0 follows bar 6 and two top bars come in a row.
    float y = index % 2 == 0 ? winSize.height - barHeight / 2 - randomInt(0, 2) * barHeight / 2
                             : barHeight / 2 + randomInt(0, 2) * barHeight / 2;
    // barCount is read before this bar is counted, so placements 5, 10, 15 and so on go to the
    // middle. The random draw above is spent all the same.
    if (barCount % kMiddleBarEvery == 0) y = centerPosition.y;
    return y;
}

void Stage2Layer::startBarMotion(engine::Sprite* bar, size_t index) const {
    // One cycle lasts from 2.5 seconds (two moves of 1.25, no rest) to 4.6 seconds (two of 1.55,
    // two rests of 0.75).
    const float moveTime = 1.25f + 0.1f * randomInt(0, 3);
    const float restTime = 0.25f * randomInt(0, 3);
    const float bob = kBobRatio * bar->getBoundingBox().size.height;
    const engine::Vec2 first(0.f, index % 2 == 0 ? -bob : bob);
    // The second move undoes the first, so the bar returns to its placed height each cycle and
    // does not drift. The bob leaves x alone, which keeps nextBarX valid.
    bar->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveBy::create(moveTime, first),
        engine::DelayTime::create(restTime),
        engine::MoveBy::create(moveTime, first * -1.f),
        engine::DelayTime::create(restTime),
    })));
}

void Stage2Layer::createBar() {
    bars.reserve(kBarCount);
    for (size_t i = 0; i < kBarCount; ++i) {
        engine::RefPtr<engine::Sprite> bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
        if (!bar) return;
        // Must come before the size is read, since spacing, height and bob are all taken from the
        // scaled box.
        bar->setScale(kBarScale);
        bar->setColor(ropeColor);
        const engine::Size size = bar->getBoundingBox().size;
        const float x = nextBarX + kFirstBarSpacing * size.width;
        float y = drawBarY(i, size.height);
        // The first two bars step by a quarter bar and take their side, even bar 0.
        if (i == 0) y = winSize.height - size.height / 2 - randomInt(0, 2) * size.height / 4;
        if (i == 1) y = size.height / 2 + randomInt(0, 2) * size.height / 4;
        bar->setPosition(x, y);
        nextBarX = bar->getBoundingBox().getMaxX();
        startBarMotion(bar.get(), i);
        addObstacle(bar.get());
        bars.push_back(bar.get());
        ++barCount;
        if (isRainbow) bar->runAction(createRainbowAnimation());
    }
}

bool Stage2Layer::gameEnd(bool isFallen) {
    const bool ended = StageLayer::gameEnd(isFallen);
    // updateBar goes on after a hit and may call this again for another bar; the bars are paused
    // only when the base reports that the run ended.
    if (ended) {
        for (size_t i = 0; i < bars.size(); ++i) {
            engine::log("%d bar pause", static_cast<int>(i));
            bars[i]->pause();
        }
    }
    return ended;
}

void Stage2Layer::timeRestart() {
    StageLayer::timeRestart();
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::log("%d bar resume", static_cast<int>(i));
        bars[i]->resume();
    }
}

void Stage2Layer::updatePlayer() {
    // The base step comes first, so the distance is counted after the head's own update.
    StageLayer::updatePlayer();
    scoreDistance.advance(currentScore(), *this, delegate, winSize.width);
}

void Stage2Layer::updateObstacles() {
    updateBar();
}

void Stage2Layer::updateBar() {
    const int score = currentScore();
    const float headX = player->getPositionX();
    const engine::Rect head = player->getBoundingBox();
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        if (headX - bar->getPositionX() > winSize.width * kMoveAheadRatio) {
            // Stopping the bob also stops the rainbow, which is started again below.
            bar->stopAllActions();
            const engine::Size size = bar->getBoundingBox().size;
            const float x = nextBarX + barSpacing(score) * size.width;
            // drawBarY needs the count of bars placed before this one, so barCount is raised only
            // afterwards.
            bar->setPosition(x, drawBarY(i, size.height));
            nextBarX = bar->getBoundingBox().getMaxX();
            startBarMotion(bar, i);
            ++barCount;
            if (isRainbow) bar->runAction(createRainbowAnimation());
        }
        if (head.intersectsRect(bar->getBoundingBox())) gameEnd(false);
    }
}

void Stage2Layer::collectHazards(std::vector<Hazard>& out) const {
    for (const engine::Sprite* bar : bars) {
        // The same plain box overlap that updateBar tests.
        out.push_back(hazardOfNode(*bar, Hazard::Kill::BoxOverlap));
        out.back().motionKnown = false;  // the bob is an action
    }
}
