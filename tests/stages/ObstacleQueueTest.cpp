// The queue of a course's obstacles: the oldest goes, and is kept for the next, once it lies far
// enough behind the head.
#include <gtest/gtest.h>

#include "MechanicTestSupport.h"
#include "stages/ObstacleQueue.h"

using namespace engine;

namespace {

// Exercises ObstacleQueue with real sprites that sit in both the game layer and the queue, as
// add() sets them up. A call to recycleOldestPast looks at the front obstacle only: when its mark
// lies more than the given distance behind the head, it leaves the queue and its parent and joins
// the spares, otherwise the answer is null. takeSpare then hands the spares back, the last one put
// away first.
class ObstacleQueueTest : public mechtest::MechanicFixture {
  protected:
    // A 26-point obstacle centred at x, joined to the layer and the queue.
    Sprite* add(float x) {
        // The local reference ends with the function; the raw pointer returned stays usable
        // because the layer holds the sprite as its child.
        RefPtr<Sprite> obstacle = Sprite::createWithSpriteFrameName("main_enemy_stage_3.png");
        EXPECT_TRUE(obstacle);
        if (!obstacle) return nullptr;
        obstacle->setPosition(x, 100.f);
        gameLayer->addChild(obstacle.get(), StageLayer::kObstacleTag, StageLayer::kObstacleTag);
        queue.push_back(obstacle.get());
        return obstacle.get();
    }

    ObstacleQueue<Sprite> queue;
};

TEST_F(ObstacleQueueTest, TheOldestGoesOnceItsMarkIsPastTheDistance) {
    struct Case {
        const char* what;
        ObstacleMark mark;
        // With the centre at 100 and a distance of 50, a value of 0.5 puts the head at 150.5 and
        // the obstacle goes; 0 puts it at 150 and the obstacle stays, so the comparison is strict.
        float past;  // how far the head is beyond the mark plus the distance
        bool recycled;
    };
    const Case cases[] = {
        {"centre exactly at the distance", ObstacleMark::Position, 0.f, false},
        {"centre past it", ObstacleMark::Position, 0.5f, true},
        {"right edge within it", ObstacleMark::RightEdge, -1.f, false},
        {"right edge exactly at it", ObstacleMark::RightEdge, 0.f, false},
        {"right edge past it", ObstacleMark::RightEdge, 0.5f, true},
        {"far ahead of the head", ObstacleMark::Position, -200.f, false},
    };
    constexpr float kDistance = 50.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty queue and an empty layer, so spares and children of the
        // case before cannot change the counts.
        queue = ObstacleQueue<Sprite>();
        gameLayer->removeAllChildren();
        // Held by a reference so that its parent can still be read after it has left the layer.
        RefPtr<Sprite> oldest(add(100.f));
        Sprite* next = add(400.f);
        const float rightEdge = oldest->getBoundingBox().getMaxX();
        // The right edge must lie clearly beyond the centre, or the cases could not tell the two
        // marks apart. For a 26-point sprite it is 113, so the case at -1 puts the head at 162:
        // past the centre's limit of 150 but not the edge's 163.
        ASSERT_GT(rightEdge, 101.f);
        const float markX = c.mark == ObstacleMark::Position ? 100.f : rightEdge;
        Sprite* answer = queue.recycleOldestPast(markX + kDistance + c.past, kDistance, c.mark);
        EXPECT_EQ(answer, c.recycled ? oldest.get() : nullptr);
        ASSERT_EQ(queue.size(), c.recycled ? 1u : 2u);
        EXPECT_EQ(queue[0], c.recycled ? next : oldest.get());
        EXPECT_EQ(oldest->getParent(), c.recycled ? nullptr : gameLayer.get());
        EXPECT_EQ(queue.spares().size(), c.recycled ? 1u : 0u);
    }
}

TEST_F(ObstacleQueueTest, OneGoesACallOldestFirstAndComesBackAsASpare) {
    EXPECT_EQ(queue.recycleOldestPast(1000.f, 0.f, ObstacleMark::Position), nullptr)
        << "an empty queue has nothing to give";
    Sprite* first = add(10.f);
    Sprite* second = add(20.f);
    Sprite* third = add(900.f);
    RefPtr<Sprite> keptFirst(first);
    // An opacity other than the default, so that the 255 read at the end proves the reset.
    first->setOpacity(9);

    // The limit is 500 - 100 = 400. The obstacles at 10 and 20 are both behind it, yet each call
    // releases just one; the one at 900 stays, so the third call answers null.
    EXPECT_EQ(queue.recycleOldestPast(500.f, 100.f, ObstacleMark::Position), first);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0], second);
    EXPECT_EQ(queue.recycleOldestPast(500.f, 100.f, ObstacleMark::Position), second);
    EXPECT_EQ(queue.recycleOldestPast(500.f, 100.f, ObstacleMark::Position), nullptr);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0], third);

    // The latest put away comes back first, reset.
    EXPECT_EQ(queue.takeSpare().get(), second);
    // The second obstacle was taken just before, which leaves the first as the only spare; after
    // it the store is empty and gives an empty pointer.
    RefPtr<Sprite> again = queue.takeSpare();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_FALSE(queue.takeSpare());
}

}  // namespace
