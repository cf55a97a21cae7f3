/*
 * Feeds hand-made SDL mouse and finger events to TouchInput and compares the touches that come
 * out: their phase, id and position in design points with y up. In the fixture tests the touches
 * are collected in `seen` once a frame has been stepped. The last test uses no fixture: it
 * installs its own sink, which receives the touches during handleEvent, and passes a window
 * geometry in place of a window size.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/TouchListener.h"
#include "ports/sdl/TouchInput.h"
#include "support/TouchesSeenFixture.h"

using namespace engine;
using desktop::TouchInput;

namespace {

using Seen = testsupport::SeenTouch;
using testsupport::expectSeenTouches;

// A 360 x 640 pixel view of the 320-point-wide design: 1.125 pixels per point.
class TouchInputTest : public testsupport::TouchesSeenFixture {
  protected:
    TouchInputTest() : TouchesSeenFixture("touch", Size(360, 640)) {}

    // Steps a frame after the event, so touches are delivered one event at a time and in order.
    // The default window size equals the view's pixels, which makes mouse units and pixels the
    // same.
    void feed(const SDL_Event& event, Size windowSize = Size(360, 640)) {
        input.handleEvent(event, *view, windowSize);
        step();
    }

    // The event is zeroed first, so fields not set here are 0. A `which` of 0 is an ordinary
    // mouse, not SDL's marker for a mouse imitated from touch.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y down. Device 7 is
    // arbitrary; it only has to differ from SDL_MOUSE_TOUCHID.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y,
                            SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    void expectSeen(const std::vector<Seen>& expected) { expectSeenTouches(seen, expected); }

    TouchInput input;
};

TEST_F(TouchInputTest, TheLeftMouseButtonIsFingerZeroInDesignPoints) {
    feed(mouseMotion(10, 10));  // no button held: nothing
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_RIGHT));
    feed(mouseMotion(90, 640));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_RIGHT));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 360, 0));
    feed(mouseMotion(20, 20));
    // Pixels are divided by 1.125 after y is flipped: (180, 320) gives 180 / 1.125 = 160 and (640
    // - 320) / 1.125 = 284.444. The right button, pressed and released in between, neither starts
    // a touch nor ends this one.
    expectSeen({{TouchPhase::Began, 0, {160.f, 284.444f}},
                {TouchPhase::Moved, 0, {80.f, 0.f}},
                {TouchPhase::Ended, 0, {320.f, 568.889f}}});
}

TEST_F(TouchInputTest, MouseCoordinatesFollowAWindowSmallerThanItsPixels) {
    // A high-density window: 180 x 320 units drawn on 360 x 640 pixels.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 90, 160), *view, Size(180, 320));
    step();
    // 90 x 160 units are 180 x 320 pixels, so this is the same point as the click in the test
    // above.
    expectSeen({{TouchPhase::Began, 0, {160.f, 284.444f}}});
}

TEST_F(TouchInputTest, FingersGetTheLowestFreeIdFromOne) {
    feed(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 1002, 0.25f, 1.f));
    feed(finger(SDL_FINGERMOTION, 1002, 0.f, 0.f));
    feed(finger(SDL_FINGERUP, 1001, 0.5f, 0.25f));
    feed(finger(SDL_FINGERDOWN, 1003, 1.f, 0.f));  // takes the id that 1001 left free
    feed(finger(SDL_FINGERUP, 1004, 1.f, 0.f));    // never went down
    // 1001 gets id 1 and 1002 gets id 2; 1001 lifts, and 1003 takes 1 again rather than 3. The
    // lift of 1004 matches no finger that is down and yields nothing.
    expectSeen({{TouchPhase::Began, 1, {160.f, 284.444f}},
                {TouchPhase::Began, 2, {80.f, 0.f}},
                {TouchPhase::Moved, 2, {0.f, 568.889f}},
                {TouchPhase::Ended, 1, {160.f, 426.667f}},
                {TouchPhase::Began, 1, {320.f, 568.889f}}});
    // 1002 and 1003 are still down.
    EXPECT_EQ(input.getDownCount(), 2u);
}

// SDL can report one press twice, as a mouse and as a finger, marking the imitation with a special
// device id. Taking both would turn one press into two touches.
TEST_F(TouchInputTest, EventsSynthesisedFromTheOtherDeviceAreIgnored) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    feed(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(input.getDownCount(), 0u);
}

TEST_F(TouchInputTest, CancelAllCancelsEveryFingerWhereItLastWas) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 640));
    feed(finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f));
    feed(mouseMotion(36, 640));
    seen.clear();
    // No position is passed in, so the last one of each touch has to be remembered: the mouse is
    // cancelled at 36 / 1.125 = 32, where it moved to, not at 0, where it went down.
    input.cancelAll();
    step();
    expectSeen(
        {{TouchPhase::Cancelled, 0, {32.f, 0.f}}, {TouchPhase::Cancelled, 1, {160.f, 284.444f}}});
    // The cancelled fingers lifting later are not news.
    seen.clear();
    feed(mouseButton(SDL_MOUSEBUTTONUP, 0, 0));
    feed(finger(SDL_FINGERUP, 55, 0.f, 0.f));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);
}

}  // namespace

// A landscape window pillarboxes the game: 1280 x 720 units drawn on 2560 x 1440 pixels, the game
// in a 960-pixel column from x 800 (3 pixels per point). Clicks and fingers land where they are
// drawn, and one on a bar lands beyond the game's edge.
TEST(TouchInputBarsTest, TouchesMapThroughTheBarsOfAWideWindow) {
    // The height decides the scale: 1440 / 480 = 3 pixels per point. The game is then 320 * 3 =
    // 960 pixels wide, and each bar takes (2560 - 960) / 2 = 800.
    const desktop::WindowGeometry geometry =
        desktop::WindowGeometry::fit(Size(1280, 720), Size(2560, 1440), Size(320, 480));
    ASSERT_EQ(geometry.game.origin, Vec2(800, 0));
    ASSERT_EQ(geometry.game.size, Size(960, 1440));
    View view("bars", geometry.game.size);
    view.setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    std::vector<Seen> seen;
    TouchInput input;
    input.setSink([&](TouchPhase phase, int id, const Vec2& point) {
        seen.push_back({phase, id, point});
    });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 640;  // the window's middle: the design's middle
    down.button.y = 360;
    input.handleEvent(down, view, geometry);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    // 100 units are 200 pixels, and (200 - 800) / 3 = -200: a point on a bar is not clamped to the
    // game's edge.
    up.button.x = 100;  // on the left bar
    up.button.y = 0;
    input.handleEvent(up, view, geometry);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 7;
    finger.tfinger.fingerId = 1;
    finger.tfinger.x = 0.6875f;  // 1760 pixels: the game's right edge
    finger.tfinger.y = 1.f;
    input.handleEvent(finger, view, geometry);
    // The finger gets id 1 although the mouse touch has ended, since 0 stays with the mouse.
    expectSeenTouches(seen, {{TouchPhase::Began, 0, {160.f, 240.f}},
                             {TouchPhase::Ended, 0, {-200.f, 480.f}},
                             {TouchPhase::Began, 1, {320.f, 0.f}}});
}
