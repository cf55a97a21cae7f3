#include "stages/WaveColumn.h"

#include "RandomInt.h"
#include "engine/Log.h"
#include "stages/ScoreBand.h"

namespace {

// Half-units between neighbours, by score band; odd (top-down) waves are one unit denser.
constexpr RandRange kBottomUpSpacing[] = {{7, 8}, {6, 7}, {5, 6}};
constexpr RandRange kTopDownSpacing[] = {{5, 6}, {4, 5}, {3, 4}};
constexpr float kHalfUnitsPerStep = 0.5f;

}  // namespace

WaveColumn planWaveColumn(int score, int waveCount, float unit, float windowHeight) {
    WaveColumn column;
    column.isTopDown = waveCount % 2 != 0;
    // The first draw is replaced by the score's table; it is still taken so that a seeded run
    // lays the same course.
    randomInt(3, 8);
    const int band = byScoreBand(score, 0, 1, 2);
    const RandRange range = column.isTopDown ? kTopDownSpacing[band] : kBottomUpSpacing[band];
    const float factor = kHalfUnitsPerStep * randomInt(range.low, range.high);
    column.spacing = unit * factor;
    column.top = windowHeight - unit * randomInt(1, 3) * 0.5f;
    if (column.spacing <= 0.f) {
        engine::log("planWaveColumn: obstacle width %f gives no column", unit);
        return column;
    }
    column.count = static_cast<int>(windowHeight / column.spacing);
    return column;
}

engine::Vec2 waveColumnPosition(const WaveColumn& column, int index, float unit, float headX,
                                float windowWidth) {
    const float y = column.isTopDown ? column.top - index * column.spacing
                                     : unit / 2.f + index * column.spacing;
    // Neighbours alternate between a wide and a narrow stagger; the wave's parity picks which
    // one the even places take.
    const bool wideStagger = (index % 2 == 0) == column.isTopDown;
    const float dx = wideStagger ? randomInt(2, 3) * unit : 2 * randomInt(0, 1) * unit;
    return engine::Vec2(headX + windowWidth + dx, y);
}

void hideIfCutByScreen(engine::Node& obstacle, float unit, float windowHeight) {
    const engine::Rect box = obstacle.getBoundingBox();
    if (box.getMaxY() > windowHeight || box.getMinY() < 0.f) {
        obstacle.setPositionY(windowHeight + unit);
    }
}
