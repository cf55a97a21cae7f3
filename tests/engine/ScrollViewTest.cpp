/*
 * Drives a scroll view with simulated touches and reads back where its content lies. An offset of
 * 0 shows the content's bottom and -900 its top, so dragging upwards raises the offset. The frame
 * steps between touches matter: they give a drag its speed, and after the release they carry the
 * glide or the spring back.
 */
#include <gtest/gtest.h>

#include "engine/ScrollView.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A 200 x 300 viewport at (60, 100) over content four times as tall, resting at its top.
class ScrollViewTest : public testsupport::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        view = ScrollView::create(Size(200, 300));
        view->setPosition(60, 100);
        view->setContentSize(Size(200, 1200));
        // The lowest offset is viewport minus content height, 300 - 1200 = -900.
        view->setContentOffset(view->minContainerOffset());
        scene->addChild(view.get());
    }
    // Spreads the way evenly over the moves, one a frame, and lifts the finger at toY without
    // another move.
    void drag(float fromY, float toY, int moves) {
        touch(TouchPhase::Began, 160, fromY);
        step();
        for (int i = 1; i <= moves; ++i) {
            touch(TouchPhase::Moved, 160, fromY + (toY - fromY) * i / moves);
            step();
        }
        touch(TouchPhase::Ended, 160, toY);
        step();
    }
    float offsetY() const { return view->getContentOffset().y; }

    RefPtr<ScrollView> view;
};

TEST_F(ScrollViewTest, BoundsKeepTheContentOverTheViewport) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -900));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(offsetY(), -900.f);
}

TEST_F(ScrollViewTest, DraggingMovesTheContainerAndOnlyVertically) {
    touch(TouchPhase::Began, 160, 200);
    step();
    touch(TouchPhase::Moved, 190, 260);
    step();
    // The finger rose 60 points, so -900 becomes -840; its 30 points sideways are dropped.
    EXPECT_EQ(view->getContainer()->getPosition(), Vec2(0, -840));
    EXPECT_TRUE(view->isDragging());
    touch(TouchPhase::Ended, 190, 260);
    step();
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, InertiaGlidesOnAfterReleaseAndComesToRest) {
    drag(150, 250, 5);  // 20 points a frame at the end
    float released = offsetY();
    step();
    EXPECT_GT(offsetY(), released) << "keeps going after the finger lifts";
    // Ten seconds, ample for the glide to end; the ten frames after it must then change nothing.
    step(600);
    float rest = offsetY();
    step(10);
    EXPECT_EQ(offsetY(), rest) << "comes to rest";
    EXPECT_LE(rest, 0.f);
    EXPECT_GE(rest, -900.f);
}

TEST_F(ScrollViewTest, PastAnEndItSpringsBackWhenBounceableAndStopsWhenNot) {
    drag(350, 150, 4);  // pulls the content down past its top edge
    EXPECT_LT(offsetY(), -900.f);
    step(600);
    EXPECT_EQ(offsetY(), -900.f);

    // The same drag again, now held at the bound from the start.
    view->setBounceable(false);
    drag(350, 150, 4);
    EXPECT_EQ(offsetY(), -900.f);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewportAreNotItsOwn) {
    drag(50, 90, 2);  // below the viewport
    EXPECT_EQ(offsetY(), -900.f);
    view->setTouchEnabled(false);
    drag(150, 250, 5);
    EXPECT_EQ(offsetY(), -900.f);
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesInAShortGlide) {
    // The second argument asks for a glide: after one frame the offset lies between start and
    // target, later exactly on the target.
    view->setContentOffset(Vec2(0, -300), true);
    step();
    EXPECT_GT(offsetY(), -900.f);
    EXPECT_LT(offsetY(), -300.f);
    step(30);
    EXPECT_EQ(offsetY(), -300.f);
}

}  // namespace
