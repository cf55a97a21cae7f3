/*
 * Feeds mouse and touch events in CSS pixels, with y counted down from the top, to the input
 * object and checks what a listener sees in design points, with y counted up from the bottom. Each
 * event is followed by a step, and the touches seen pile up in the fixture's list until a test
 * compares the whole list, so an event that must be ignored would show as one entry too many.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/TouchListener.h"
#include "ports/web/PageTouches.h"
#include "support/TouchesSeenFixture.h"

using namespace engine;
using web::PageTouches;

namespace {

using Seen = testsupport::SeenTouch;

// A canvas of 720 x 1280 pixels (a device pixel ratio of 2) shown at 360 x 640 CSS pixels, over
// the 320-point-wide design: 2.25 pixels, 1.125 CSS pixels per point.
class PageTouchesTest : public testsupport::TouchesSeenFixture {
  protected:
    PageTouchesTest() : TouchesSeenFixture("page", Size(720, 1280)) {}

    // Steps once more before comparing, so a touch that surfaced late still counts against the
    // expected list.
    void expectSeen(const std::vector<Seen>& expected) {
        step();
        testsupport::expectSeenTouches(seen, expected);
    }

    const Size css{360, 640};
    PageTouches input;
};

TEST_F(PageTouchesTest, TheMouseIsFingerZeroInDesignPointsWhateverThePixelRatio) {
    input.mouseMove({10, 10}, *view, css);  // no button held: nothing
    step();
    input.mouseDown({180, 320}, *view, css);
    step();
    input.mouseDown({0, 0}, *view, css);  // already down
    step();
    input.mouseMove({90, 640}, *view, css);
    step();
    input.mouseUp({360, 0}, *view, css);
    step();
    input.mouseUp({20, 20}, *view, css);  // already up
    step();
    // Down at (180, 320) gives x = 180 / 1.125 = 160. The design is 1280 / 2.25 = 568.889 points
    // high, so y = 568.889 - 320 / 1.125 = 284.444.
    expectSeen({{TouchPhase::Began, 0, {160.f, 284.444f}},
                {TouchPhase::Moved, 0, {80.f, 0.f}},
                {TouchPhase::Ended, 0, {320.f, 568.889f}}});
}

TEST_F(PageTouchesTest, ACanvasScaledOnThePageMapsToTheSamePoints) {
    // The window is twice as tall: the canvas shows at 720 x 1280 CSS pixels.
    input.mouseDown({360, 640}, *view, Size(720, 1280));
    step();
    // Here 720 CSS pixels span the 320 points, so 360 / 2.25 = 160.
    expectSeen({{TouchPhase::Began, 0, {160.f, 284.444f}}});
}

TEST_F(PageTouchesTest, TouchesGetTheLowestFreeIdFromOneAndCancelledOnesAreCancelled) {
    input.touchStart(7, {180, 320}, *view, css);
    step();
    input.touchStart(9, {90, 640}, *view, css);
    step();
    input.touchStart(9, {0, 0}, *view, css);  // already down
    step();
    input.touchMove(9, {0, 0}, *view, css);
    step();
    input.touchEnd(7, false, {180, 160}, *view, css);
    step();
    input.touchStart(11, {360, 0}, *view, css);  // takes the id that 7 left free
    step();
    // Finger 9 has kept id 2 since it went down, whatever happened to id 1 in between.
    input.touchEnd(9, true, {0, 0}, *view, css);
    step();
    input.touchMove(12, {0, 0}, *view, css);  // never went down
    step();
    input.touchEnd(12, false, {0, 0}, *view, css);
    step();
    expectSeen({{TouchPhase::Began, 1, {160.f, 284.444f}},
                {TouchPhase::Began, 2, {80.f, 0.f}},
                {TouchPhase::Moved, 2, {0.f, 568.889f}},
                {TouchPhase::Ended, 1, {160.f, 426.667f}},
                {TouchPhase::Began, 1, {320.f, 568.889f}},
                {TouchPhase::Cancelled, 2, {0.f, 568.889f}}});
}

TEST_F(PageTouchesTest, CancelAllCancelsEveryFingerWhereItLastWasAndForgetsThem) {
    input.mouseDown({0, 640}, *view, css);
    step();
    input.touchStart(3, {180, 320}, *view, css);
    step();
    input.mouseMove({36, 640}, *view, css);
    step();
    // Drops the two Began entries and the move, leaving only what cancelAll causes.
    seen.clear();
    input.cancelAll();
    step();
    // Both fingers are forgotten by now, so these late releases must add nothing to the list.
    input.mouseUp({0, 0}, *view, css);
    step();
    input.touchEnd(3, false, {0, 0}, *view, css);
    step();
    expectSeen(
        {{TouchPhase::Cancelled, 0, {32.f, 0.f}}, {TouchPhase::Cancelled, 1, {160.f, 284.444f}}});
}

}  // namespace
