/*
 * Runs an endless course on three pairs of bars that are built once and then moved ahead in turn.
 * placeBar chains the pairs through nextBarX and numbers them with barCount, which in turn drives
 * the narrowing of the opening and the colour of a pair. An upper bar has to be placed before its
 * lower one, which copies its x and hangs the opening below it. updateBar does the moving,
 * scoring, line markers and hit test in one pass over the bars.
 */
#include "stages/Stage1Layer.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kBarFrame = "main_enemy_stage_1.png";

constexpr float kWideGap = 130.f;
constexpr float kMiddleGap = 100.f;
constexpr float kNarrowGap = 75.f;
constexpr float kNarrowestGap = 55.f;

// An upper bar's centre lies at 0.75 plus 0.1 per step of the window height: step 2 gives 0.95,
// and step 5 gives 1.25, above the window's top edge.
constexpr float kHeightBase = 0.75f;
constexpr float kHeightStep = 0.1f;
constexpr int kSpaceUnit = 10;
constexpr int kLookAheadScreens = 2;
constexpr float kMoveAheadRatio = 0.5f;
constexpr float kLineLookAheadRatio = 0.75f;

float drawBarSpace() {
    // Gives 250 to 300 in steps of 10, measured from one pair's centre to the next.
    return static_cast<float>(kSpaceUnit * randomInt(25, 30));
}
}  // namespace

engine::RefPtr<Stage1Layer> Stage1Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage1Layer>(stageDelegate);
}

bool Stage1Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    createBar();
    // createBar returns early when a sprite cannot be made, so a short list is the sign of
    // failure.
    if (bars.size() != kBarCount) {
        engine::log("Stage1Layer: cannot build the stage without the frame %s", kBarFrame);
        return false;
    }
    isLineVisible = false;
    return true;
}

void Stage1Layer::initVariables() {
    StageLayer::initVariables();
    switch (balanceValue()) {
        case 1:
            barGap = kWideGap;
            break;
        case 2:
            barGap = kMiddleGap;
            break;
        // Also the case without a delegate, where the balance value is 0. The opening starts at
        // its smallest, and narrowGap leaves it alone.
        default:
            barGap = kNarrowestGap;
            break;
    }
    barSpace = 0.f;
    nextBarX = kLookAheadScreens * winSize.width;
    barTurn = 0;
    barCount = 0;
    isPassing = false;
}

int Stage1Layer::balanceValue() const {
    return delegate ? delegate->getStageBalanceVar() : 0;
}

void Stage1Layer::createBar() {
    // 49 in 100: the first alternating opening is the other one.
    if (randomInt(0, 99) > 50) barTurn = 1;
    bars.reserve(kBarCount);
    for (size_t i = 0; i < kBarCount; ++i) {
        engine::RefPtr<engine::Sprite> bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
        if (!bar) return;
        bar->setColor(ropeColor);
        // The bar must be in the list before placeBar, which looks it up by index.
        bars.push_back(bar.get());
        // Both draws are taken for lower bars too, though placeBar uses them only for an upper
        // one. Dropping them would change the course of a seeded run.
        barSpace = drawBarSpace();
        const int step = randomInt(2, 3);
        placeBar(i, kHeightBase + kHeightStep * static_cast<float>(step));
        addObstacle(bar.get());
        if (isRainbow) bar->runAction(createRainbowAnimation());
    }
}

void Stage1Layer::placeBar(size_t index, float heightFactor) {
    engine::Sprite* bar = bars[index];
    if (index % 2 == 0) {
        ++barCount;
        ++barTurn;
        bar->setPosition(nextBarX, winSize.height * heightFactor);
        nextBarX = bar->getPositionX() + barSpace;
    } else {
        const engine::Sprite* upper = bars[index - 1];
        // Both bars have the same height and a centred anchor, so the clear opening equals barGap.
        // With height 400, gap 55 and the upper centre at 900, the lower centre is 445 and the
        // edges lie at 700 and 645.
        bar->setPosition(upper->getPositionX(),
                         upper->getPositionY() - barGap - bar->getBoundingBox().size.height);
    }
}

void Stage1Layer::gameStart() {
    StageLayer::gameStart();
    const int best = delegate ? delegate->getBestScore() : 0;
    // Only pairs 1 to 3 exist at the start; updateBar colours later ones as it places them. A best
    // of 3 gives indices 4 and 5.
    if (best < 1 || best > kBarCount / 2) return;
    const size_t upper = static_cast<size_t>(2 * (best - 1));
    bars[upper]->setColor(bestColor);
    bars[upper + 1]->setColor(bestColor);
}

void Stage1Layer::updateObstacles() {
    updateBar();
}

int Stage1Layer::drawHeightStep(int score) const {
    // High scores alternate small and large steps, pair by pair.
    const RandRange high = barTurn % 2 == 0 ? RandRange{0, 2} : RandRange{3, 5};
    const RandRange steps = byScoreBand(score, RandRange{2, 3}, RandRange{1, 4}, high);
    return randomInt(steps.low, steps.high);
}

// Takes at most one step a call, and the tests on barGap keep it from widening again. It also runs
// for the lower bar, after the upper one has raised barCount, so with balance 1 pair 5 is the
// first with 100, pair 7 with 75 and pair 10 with 55. With balance 2, pair 4 gets 75 and pair 7
// gets 55.
void Stage1Layer::narrowGap(int balance) {
    if (balance == 1) {
        if (barCount > 4 && barGap > kMiddleGap) {
            barGap = kMiddleGap;
        } else if (barCount > 6 && barGap > kNarrowGap) {
            barGap = kNarrowGap;
        } else if (barCount > 9 && barGap > kNarrowestGap) {
            barGap = kNarrowestGap;
        }
    } else if (balance == 2) {
        if (barCount > 3 && barGap > kNarrowGap) {
            barGap = kNarrowGap;
        } else if (barCount > 6 && barGap > kNarrowestGap) {
            barGap = kNarrowestGap;
        }
    }
}

void Stage1Layer::updateBar() {
    if (!delegate) return;
    const int score = delegate->getScore();
    const float headX = player->getPositionX();
    const engine::Rect headBox = player->getBoundingBox();
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        // Both bars of a pair share one x, so they move in the same pass, upper first.
        if (headX - bar->getPositionX() > winSize.width * kMoveAheadRatio) {
            barSpace = drawBarSpace();
            // The first draw is replaced by the score's rule; it is still taken so that a seeded
            // run lays the same course.
            randomInt(0, 5);
            const int step = drawHeightStep(score);
            narrowGap(delegate->getStageBalanceVar());
            placeBar(i, kHeightBase + kHeightStep * static_cast<float>(step));
            // barCount is by now this pair's own number, for both of its bars. The goal colour
            // wins when target and best are equal, and the last branch clears a colour left from
            // the bar's earlier place.
            if (barCount == delegate->getStageScore()) {
                bar->setColor(markColor);
            } else if (barCount > 0 && barCount == delegate->getBestScore()) {
                bar->setColor(bestColor);
            } else {
                bar->setColor(ropeColor);
            }
        }
        const engine::Rect barBox = bar->getBoundingBox();

        if (i % 2 == 0) {
            const float left = bar->getPositionX();
            const float right = barBox.getMaxX();
            // One flag serves all pairs, and any pair behind the head clears it. This relies on a
            // passed pair having moved ahead before the head enters the next one.
            if (headX > right && isPassing) {
                isPassing = false;
            } else if (headX > left && headX < right && !isPassing) {
                isPassing = true;
                delegate->updateScore();
            } else if (headX < right && right < headX + kLineLookAheadRatio * winSize.width) {
                if (isShowGoalLine) {
                    updateGoalLine(left);
                } else if (isShowBestLine) {
                    updateBestLine(left);
                }
            }
        }

        if (headBox.intersectsRect(barBox)) gameEnd(false);
    }
}

void Stage1Layer::collectHazards(std::vector<Hazard>& out) const {
    for (const engine::Sprite* bar : bars) {
        out.push_back(hazardOfNode(*bar, Hazard::Kill::BoxOverlap));
        // Without a delegate the bars are not tested.
        out.back().armed = delegate != nullptr;
    }
}
