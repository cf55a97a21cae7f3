// The road of stage type 4: the opening funnel, tile sizes by score, how the lane steps, edge
// riding, and a run that follows the lane and scores.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameConstants.h"
#include "MechanicTestSupport.h"
#include "stages/Stage4Layer.h"

using namespace engine;

namespace {

// Tests a road of overlapping tiles whose heights come in size classes, and the rule that the head
// must stay on it. A new tile lines up with the last one at its top or bottom edge, which makes
// the lane step up or down, and old tiles go at the left of the screen. Some tests call createRoad
// or updateRoad directly to look at single steps; others fly frame by frame and steer by
// laneCentre. The score reaches the road through the test delegate and widens the range of sizes.
class OpenStage4 : public Stage4Layer {
  public:
    using Stage4Layer::createRoad;
    using Stage4Layer::roads;
    using Stage4Layer::roadWidth;
    using Stage4Layer::updateRoad;
    using StageLayer::isUndead;
};

int sizeClassOf(const Sprite* tile) {
    return static_cast<int>(std::lround(tile->getScaleY() * 9.f - 0.25f));
}

class Stage4LayerTest : public mechtest::MechanicFixture {
  protected:
    // The centre of the thinnest tile under the head a little ahead of it.
    static float laneCentre(const OpenStage4& road) {
        // Looking 24 points ahead, which is 12 frames at 2 points a frame, lets the steering begin
        // before the head reaches a step.
        const float x = road.getPlayer()->getPositionX() + 24.f;
        const Sprite* lane = nullptr;
        for (Sprite* tile : road.roads) {
            const Rect box = tile->getBoundingBox();
            if (x < box.getMinX() || x > box.getMaxX()) continue;
            // Neighbouring tiles overlap by a point, so two can match. The centre of the thinner
            // one also lies inside the taller one, because they share an edge or, in the funnel, a
            // centre.
            if (!lane || box.size.height < lane->getBoundingBox().size.height) lane = tile;
        }
        // With no tile at that x the head's own height is the answer, so the steering aims to hold
        // level.
        return lane ? lane->getPositionY() : road.getPlayer()->getPositionY();
    }
};

TEST_F(Stage4LayerTest, BuildsTheFunnelOfFiveTilesCentredOnTheScreen) {
    // Must come before the build, because the tiles are checked for this skin's colour without any
    // update in between.
    delegate.skinId = 3;
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    ASSERT_EQ(road->roads.size(), 5u);
    const int sizes[] = {9, 7, 5, 3, 1};
    const float widthFactors[] = {3.75f, 2.5f, 2.5f, 1.25f, 1.25f};
    // roadWidth is the width at the factor 1.25, so dividing gives the unscaled image: 160 / 1.25
    // = 128.
    const float imageWidth = road->roadWidth / 1.25f;
    for (size_t i = 0; i < 5; ++i) {
        const Sprite* tile = road->roads[i];
        EXPECT_EQ(sizeClassOf(tile), sizes[i]);
        EXPECT_FLOAT_EQ(tile->getScaleX(), widthFactors[i]);
        EXPECT_EQ(tile->getPositionY(), 240.f);
        EXPECT_EQ(tile->getTag(), Stage4Layer::kRoadTag);
        EXPECT_EQ(tile->getLocalZOrder(), 1);
        EXPECT_EQ(tile->getColor(), skinBackgroundColors[3]);
        // Each tile starts a point before the right edge of the one before.
        const float start = i == 0 ? 0.f : road->roads[i - 1]->getBoundingBox().getMaxX() - 1.f;
        // The offset is half of roadWidth, 80 points, whatever the tile's own width factor: the
        // first tile stands at x 80.
        EXPECT_NEAR(tile->getPositionX(), start + road->roadWidth / 2, 1e-3f);
    }
    EXPECT_NEAR(imageWidth, 128.f, 1e-3f);
    // The two limits come from different tiles, the top one from size 9 and the bottom one from
    // size 7, so they are not the same distance from the middle.
    EXPECT_EQ(road->getRoadTopLimit(), road->roads[0]->getBoundingBox().getMaxY());
    EXPECT_EQ(road->getRoadBottomLimit(), road->roads[1]->getBoundingBox().getMinY());
    EXPECT_EQ(road->getLastRoadSize(), 1);
}

struct SizeCase {
    int score;
    int largest;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "score " << c.score;
}

class Stage4SizeTest : public Stage4LayerTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(Stage4SizeTest, TilesComeInTheScoresSizesAndAWideOneIsFollowedByAThinOne) {
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    delegate.score = GetParam().score;
    std::vector<int> seen(10, 0);
    // The funnel ends with a tile of size 1, so the first new tile follows a thin one.
    int previous = 1;
    for (int i = 0; i < 400; ++i) {
        // Tiles are laid without flying, so all 400 come from one score. A failure must stop the
        // test, as the next lines read the last two tiles.
        ASSERT_TRUE(road->createRoad(0, 0.f, false));
        const Sprite* tile = road->roads[road->roads.size() - 1];
        const Sprite* before = road->roads[road->roads.size() - 2];
        const int size = sizeClassOf(tile);
        ASSERT_GE(size, 1);
        ASSERT_LE(size, GetParam().largest);
        ++seen[size];
        if (previous > 1) {
            ASSERT_EQ(size, 1) << "after a wide tile comes a thin one";
        }
        if (size == 1 && previous == 1) {
            ASSERT_NEAR(tile->getPositionY(), before->getPositionY(), 1e-3f)
                << "thin after thin stays level";
        }
        // The limits turn wide tiles back towards the middle, so the lane never leaves the
        // screen (it may pass a limit when the other limit has just acted).
        EXPECT_LE(tile->getBoundingBox().getMaxY(), mechtest::kHeight);
        EXPECT_GE(tile->getBoundingBox().getMinY(), 0.f);
        // A tile always shares its top or bottom edge with the tile before it.
        const Rect box = tile->getBoundingBox();
        const Rect last = before->getBoundingBox();
        // The shared edge decides where the lane goes: a thin tile at the top edge of a wide one
        // leads it up, one at the bottom edge leads it down.
        EXPECT_TRUE(std::fabs(box.getMaxY() - last.getMaxY()) < 1e-3f ||
                    std::fabs(box.getMinY() - last.getMinY()) < 1e-3f);
        // The overlap of one point leaves no gap for the head to fall through. The tolerance is
        // wider than for y, because x grows with every tile and floats get coarser as they grow.
        EXPECT_NEAR(box.getMinX(), last.getMaxX() - 1.f, 1e-2f);
        previous = size;
    }
    // Each allowed size has to turn up at least once, so a size that is never drawn fails as
    // surely as one that is too large.
    for (int size = 1; size <= GetParam().largest; ++size) EXPECT_GT(seen[size], 0) << size;
}

// 7 and 8, and 20 and 21, enclose the two changes; 60 shows that the sizes stop growing at 5.
INSTANTIATE_TEST_SUITE_P(Scores, Stage4SizeTest,
                         ::testing::Values(SizeCase{0, 3}, SizeCase{7, 3}, SizeCase{8, 4},
                                           SizeCase{20, 4}, SizeCase{21, 5}, SizeCase{60, 5}));

TEST_F(Stage4LayerTest, TheHeadMayRideAlongATilesEdgeButNotAPointBeyond) {
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    // At the start only the tallest tile lies under the head.
    Sprite* head = road->getPlayer();
    const float top = road->roads[0]->getBoundingBox().getMaxY();
    float y = top + head->getBoundingBox().size.height / 2;
    head->setPositionY(y);
    while (head->getBoundingBox().getMinY() > top) {
        // Adding half the height can leave the head's bottom a rounding error above the tile. The
        // smallest possible float step down is repeated until the edges touch, so the check really
        // tests contact.
        y = std::nextafter(y, 0.f);
        head->setPositionY(y);
    }
    road->updateRoad();
    EXPECT_TRUE(delegate.endGames.empty()) << "touching the edge is on the road";

    head->setPositionY(y + 1.f);
    road->updateRoad();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]) << "leaving the road may be revived";
}

TEST_F(Stage4LayerTest, TheRoadKeepsFourOrFiveTilesAndDropsThemAtTheLeftEdge) {
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    road->gameStart();
    for (int frame = 0; frame < 1500; ++frame) {
        // Keeps a steering slip from ending the run, since this test is about the number of tiles
        // and not about the flight.
        road->isUndead = true;
        steer(*road, laneCentre(*road));
        step();
        ASSERT_GE(road->roads.size(), 4u);
        ASSERT_LE(road->roads.size(), 5u);
        // The oldest tile is dropped as its right edge comes within 2 points of the left edge.
        const float screenLeft = -road->getPositionX();
        // The 2.5 allows for one frame of scrolling, 2 points, and rounding. With the layer at x
        // -1000 the oldest right edge must be beyond 1000 + 2 - 2.5 = 999.5.
        ASSERT_GT(road->roads[0]->getBoundingBox().getMaxX(), screenLeft + 2.f - 2.5f);
    }
    // A dropped tile must leave the layer as well as the list, or nodes would pile up during a
    // long run.
    EXPECT_EQ(mechtest::countChildrenWithTag(*road, Stage4Layer::kRoadTag),
              static_cast<int>(road->roads.size()));
}

TEST_F(Stage4LayerTest, FollowingTheLaneScoresByDistance) {
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    road->gameStart();
    // The first point comes at frame 343 and one more every 120 frames, so 343 + 480 = 823 frames
    // give five. This flight is not invincible, so it also shows that the lane can be flown.
    for (int frame = 0; frame < 343 + 4 * 120 && delegate.endGames.empty(); ++frame) {
        steer(*road, laneCentre(*road));
        step();
    }
    EXPECT_TRUE(delegate.endGames.empty());
    ASSERT_EQ(delegate.pointFrames.size(), 5u);
    EXPECT_EQ(delegate.pointFrames[0], 343u);
    EXPECT_EQ(delegate.pointFrames[4] - delegate.pointFrames[0], 480u);
}

TEST_F(Stage4LayerTest, LettingGoFallsOffTheRoad) {
    OpenStage4* road = build<OpenStage4>();
    ASSERT_TRUE(road);
    road->gameStart();
    // Nothing steers here, so the head sinks by itself; the loop ends at the first recorded end of
    // the run or after 200 frames.
    for (int frame = 0; frame < 200 && delegate.endGames.empty(); ++frame) step();
    ASSERT_EQ(delegate.endGames.size(), 1u);
    EXPECT_TRUE(delegate.endGames[0]) << "a revive may be offered";
    EXPECT_GT(road->getPlayer()->getPositionY(), 0.f) << "it left the road, not the screen";
    EXPECT_TRUE(road->getIsGameEnd());
}

}  // namespace
