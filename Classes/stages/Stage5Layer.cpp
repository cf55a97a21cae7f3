/*
 * Works with one fixed grid of 42 blocks that is filled once and then moved about for the rest of
 * the stage. The grid is laid during init, and the frame update then walks it column by column,
 * scrolling the blocks, carrying a column left behind to the far end and testing each block
 * against the head. nextColumnX ties the two together: after a column is placed it holds that
 * column's right edge, from which the next one is measured. The hazard report derives its
 * velocities from the same speed rule as the update.
 */
#include "stages/Stage5Layer.h"

#include <algorithm>

#include "RandomInt.h"
#include "engine/Log.h"
#include "stages/ScoreBand.h"

namespace {
constexpr const char* kBlockFrame = "main_enemy_stage_2.png";
constexpr int kLookAheadScreens = 2;
constexpr float kFirstColumnSpacing = 5.5f;
constexpr float kMoveAheadRatio = 0.5f;

// Points a frame the columns run, faster as the score grows.
float blockSpeed(int score) {
    // updateBar moves the blocks by this value and collectHazards reports it as their velocity, so
    // both must go on reading it from here.
    return byScoreBand(score, 0.85f, 0.95f, 1.1f);
}
}  // namespace

engine::RefPtr<Stage5Layer> Stage5Layer::create(StageDelegate* stageDelegate) {
    return engine::makeRef<Stage5Layer>(stageDelegate);
}

bool Stage5Layer::init(StageDelegate* stageDelegate) {
    if (!StageLayer::init(stageDelegate)) return false;
    // blockUnit is set in initVariables, which has to have run by the time the base init returns.
    // Zero means that the measuring sprite could not be made.
    if (blockUnit <= 0.f) {
        engine::log("Stage5Layer: cannot build the stage without the frame %s", kBlockFrame);
        return false;
    }
    createBar();
    // createBar returns without a word at the first sprite it cannot make, and this count catches
    // it. The scans and updateBar index column * kBlocksPerColumn + row without a bounds check, so
    // they rely on a full grid.
    if (blocks.size() != kColumnCount * kBlocksPerColumn) {
        engine::log("Stage5Layer: cannot build the stage without the frame %s", kBlockFrame);
        return false;
    }
    return true;
}

void Stage5Layer::initVariables() {
    StageLayer::initVariables();
    nextColumnX = kLookAheadScreens * winSize.width;
    engine::RefPtr<engine::Sprite> measure = engine::Sprite::createWithSpriteFrameName(kBlockFrame);
    blockWidth = measure ? measure->getBoundingBox().size.width : 0.f;
    blockUnit = blockWidth;
    scoreDistance.reset();
}

void Stage5Layer::createBar() {
    blocks.reserve(kColumnCount * kBlocksPerColumn);
    for (int column = 0; column < kColumnCount; ++column) {
        const float x = nextColumnX + kFirstColumnSpacing * blockWidth;
        float stackTop = 0.f;
        for (int row = 0; row < kBlocksPerColumn; ++row) {
            engine::RefPtr<engine::Sprite> block =
                engine::Sprite::createWithSpriteFrameName(kBlockFrame);
            if (!block) return;
            block->setColor(ropeColor);
            // The draw sets the distance from the top of the block below to this block's centre,
            // not the clear gap between them, which is smaller by half a block.
            block->setPosition(x, blockUnit * randomInt(4, 6) + stackTop);
            stackTop = block->getBoundingBox().getMaxY();
            addObstacle(block.get());
            blocks.push_back(block.get());
            if (isRainbow) block->runAction(createRainbowAnimation());
        }
        // Moves on only after the whole column is laid, so its seven blocks share one x.
        nextColumnX = blocks.back()->getBoundingBox().getMaxX();
    }
}

void Stage5Layer::updatePlayer() {
    StageLayer::updatePlayer();
    scoreDistance.advance(currentScore(), *this, delegate, winSize.width);
}

void Stage5Layer::updateObstacles() {
    updateBar();
}

float Stage5Layer::highestInColumn(int column) const {
    float highest = blocks[column * kBlocksPerColumn]->getPositionY();
    for (int row = 1; row < kBlocksPerColumn; ++row) {
        highest = std::max(highest, blocks[column * kBlocksPerColumn + row]->getPositionY());
    }
    return highest;
}

float Stage5Layer::lowestInColumn(int column) const {
    float lowest = blocks[column * kBlocksPerColumn]->getPositionY();
    for (int row = 1; row < kBlocksPerColumn; ++row) {
        lowest = std::min(lowest, blocks[column * kBlocksPerColumn + row]->getPositionY());
    }
    return lowest;
}

void Stage5Layer::scrollBlock(int column, int row, float speed) {
    engine::Sprite* block = blocks[column * kBlocksPerColumn + row];
    if (column % 2 == 0) {
        block->setPositionY(block->getPositionY() - speed);
        // The block wraps once its top edge is below the screen. The scan includes the block
        // itself, but its centre is below 0 by then, so the floor of 0 keeps it from counting.
        // With a unit of 10, a highest centre of 200 and a draw of 3 it returns at 230.
        if (block->getPositionY() + blockUnit / 2 < 0.f) {
            // Back in above the column's highest block, which may be above the screen.
            const float highest = std::max(highestInColumn(column), 0.f);
            block->setPositionY(highest + blockUnit * randomInt(3, 6));
        }
    } else {
        block->setPositionY(block->getPositionY() + speed);
        if (block->getPositionY() - blockUnit / 2 > winSize.height) {
            // The mirror case: the block has left through the top, and capping at the screen
            // height keeps its own centre out of the result.
            const float lowest = std::min(lowestInColumn(column), winSize.height);
            block->setPositionY(lowest - blockUnit * randomInt(3, 6));
        }
    }
}

void Stage5Layer::updateBar() {
    const int score = currentScore();
    const float speed = blockSpeed(score);
    const float spacing = byScoreBand(score, 5.0f, 4.5f, 4.0f);
    const RandRange gaps = byScoreBand(score, RandRange{3, 6}, RandRange{3, 5}, RandRange{3, 5});
    const float headX = player->getPositionX();
    // Only the blocks move in this loop; a death starts the head's fall from the next frame.
    const engine::Rect head = player->getBoundingBox();
    for (int column = 0; column < kColumnCount; ++column) {
        float stackTop = 0.f;
        for (int row = 0; row < kBlocksPerColumn; ++row) {
            // Scrolling comes before the rebuild, which overwrites the height, so a rebuilt block
            // starts exactly at its drawn place.
            scrollBlock(column, row, speed);
            engine::Sprite* block = blocks[column * kBlocksPerColumn + row];
            // The blocks of a column share one x, so the whole column is rebuilt together,
            // stacked up from the bottom of the screen.
            if (headX - block->getPositionX() > winSize.width * kMoveAheadRatio) {
                const float x = nextColumnX + spacing * blockWidth;
                const float y = blockUnit * randomInt(gaps.low, gaps.high) + stackTop;
                // With a unit of 10 and draws of 3 and 4, the first centre is at 30 and its top at
                // 35, so the second centre is at 35 + 40 = 75.
                block->setPosition(x, y);
                stackTop = y + blockUnit / 2;
                // Waits for the last row, since the other rows still need the old value to land on
                // the same x. With a width of 10, a spacing of 5 and nextColumnX at 100, the
                // column stands at 150 and the next is measured from 155.
                if (row == kBlocksPerColumn - 1) nextColumnX = x + blockWidth / 2;
            }
            if (head.intersectsRect(block->getBoundingBox())) gameEnd(false);
        }
    }
}

void Stage5Layer::collectHazards(std::vector<Hazard>& out) const {
    const float speed = blockSpeed(currentScore());
    for (size_t i = 0; i < blocks.size(); ++i) {
        out.push_back(hazardOfNode(*blocks[i], Hazard::Kill::BoxOverlap));
        // Even columns run down, odd ones up (until a block wraps round to the column's end).
        const int column = static_cast<int>(i) / kBlocksPerColumn;
        out.back().velocity = engine::Vec2(0.f, column % 2 == 0 ? -speed : speed);
    }
}
