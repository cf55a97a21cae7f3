/*
 * Feeds hand-made SDL events to KeyboardInput and checks the touches, player presses, full screen
 * switches and mute changes that come out. The keys and gamepad buttons that act as a finger share
 * one touch id, so a touch begins with the first one down and ends with the last one up. In the
 * fixture the touch callback appends to a list, which the tests compare with the whole expected
 * sequence, so an extra touch fails as surely as a missing one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "ports/sdl/KeyboardInput.h"
#include "support/ProcessState.h"

using desktop::KeyboardInput;
using engine::TouchPhase;

namespace {

// The position is left out, as the fixture's callback ignores it.
struct Queued {
    TouchPhase phase;
    int id;
    // Needed to compare whole vectors of touches with EXPECT_EQ.
    bool operator==(const Queued& other) const { return phase == other.phase && id == other.id; }
};

// SDL marks the key-down events it sends while a key stays held with a nonzero repeat, which the
// last argument imitates.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event pad(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}

class KeyboardInputTest : public ::testing::Test {
  protected:
    // The fixture's members, keys among them, are already constructed when this runs.
    void SetUp() override { testsupport::freshProcessState(); }
    void TearDown() override { testsupport::freshProcessState(); }

    // Declared before keys, whose callback writes to it, so it is constructed first and destroyed
    // last.
    std::vector<Queued> queued;
    // The null argument stands in the place of the window, so these tests need no SDL video; the
    // F11 test passes a real one.
    KeyboardInput keys{[this](TouchPhase phase, int id, const engine::Vec2&) {
                           queued.push_back({phase, id});
                       },
                       nullptr};
};

constexpr int kFinger = KeyboardInput::kKeyTouchId;

TEST_F(KeyboardInputTest, SpaceAndUpAreOneFingerDownWhileEitherIsHeld) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Queued> expected;
    };
    // In the case with both keys, space down begins the touch, up arrow down adds nothing, space
    // up leaves the arrow holding it, and arrow up ends it: four events, two touches.
    const Case cases[] = {
        {"space press and release",
         {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE)},
         {{TouchPhase::Began, kFinger}, {TouchPhase::Ended, kFinger}}},
        {"up arrow press and release",
         {key(SDL_KEYDOWN, SDLK_UP), key(SDL_KEYUP, SDLK_UP)},
         {{TouchPhase::Began, kFinger}, {TouchPhase::Ended, kFinger}}},
        {"held keys repeat without new touches",
         {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_SPACE, true),
          key(SDL_KEYDOWN, SDLK_SPACE, true), key(SDL_KEYUP, SDLK_SPACE)},
         {{TouchPhase::Began, kFinger}, {TouchPhase::Ended, kFinger}}},
        {"both keys: down with the first, up with the last",
         {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYDOWN, SDLK_UP), key(SDL_KEYUP, SDLK_SPACE),
          key(SDL_KEYUP, SDLK_UP)},
         {{TouchPhase::Began, kFinger}, {TouchPhase::Ended, kFinger}}},
        {"other keys are not a finger",
         {key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a), key(SDL_KEYDOWN, SDLK_DOWN)},
         {}},
        {"Escape without a run on screen presses nothing",
         {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE)},
         {}},
        {"a gamepad's face buttons: down with the first, up with the last",
         {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
          pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y),
          pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A),
          pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_Y),
          pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B),
          pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B),
          pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X),
          pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_X)},
         {{TouchPhase::Began, kFinger},
          {TouchPhase::Ended, kFinger},
          {TouchPhase::Began, kFinger},
          {TouchPhase::Ended, kFinger},
          {TouchPhase::Began, kFinger},
          {TouchPhase::Ended, kFinger}}},
        {"a face button and space share the one finger",
         {key(SDL_KEYDOWN, SDLK_SPACE), pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
          key(SDL_KEYUP, SDLK_SPACE), pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)},
         {{TouchPhase::Began, kFinger}, {TouchPhase::Ended, kFinger}}},
        {"the pad's shoulders and arrows are not a finger",
         {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
          pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the list is cleared. The same keys object serves all the cases, so each case must
        // release whatever holds the finger down.
        queued.clear();
        for (const SDL_Event& event : c.events) keys.handleEvent(event);
        // Run before the comparison, so a touch added by the frame step would count as well.
        keys.beforeFrame();
        EXPECT_EQ(queued, c.expected);
        // A finger left down would swallow the next case's Began.
        EXPECT_FALSE(keys.isFingerDown());
    }
}

TEST_F(KeyboardInputTest, AHeldFingerIsCancelledAndAPressIsReportedOnce) {
    EXPECT_TRUE(keys.handleEvent(key(SDL_KEYDOWN, SDLK_UP)));
    EXPECT_TRUE(keys.takePlayerPress());
    // Taking the press clears it, so a second call without a new key press answers false.
    EXPECT_FALSE(keys.takePlayerPress());
    // The held touch ends as Cancelled, not Ended, and the later key release finds no finger to
    // lift.
    keys.cancelAll();
    EXPECT_FALSE(keys.isFingerDown());
    // Released after the cancel: no second end.
    keys.handleEvent(key(SDL_KEYUP, SDLK_UP));
    EXPECT_EQ(queued, (std::vector<Queued>{{TouchPhase::Began, kFinger},
                                           {TouchPhase::Cancelled, kFinger}}));
    // An unused key is reported as not handled and does not count as a player press.
    EXPECT_FALSE(keys.handleEvent(key(SDL_KEYDOWN, SDLK_b)));
    EXPECT_FALSE(keys.takePlayerPress());
}

}  // namespace

namespace {

TEST(KeyboardWindowTest, F11SwitchesTheWindowToFullScreenAndBack) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("keys", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block destroys keys before the window it points to.
        KeyboardInput keys([](TouchPhase, int, const engine::Vec2&) {}, window);
        // SDL's desktop full screen flag includes this bit, so the test holds for either full
        // screen mode.
        auto fullScreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
        EXPECT_FALSE(fullScreen());
        EXPECT_TRUE(keys.handleEvent(key(SDL_KEYDOWN, SDLK_F11)));
        EXPECT_TRUE(fullScreen());
        // Held down, the key repeats: no switching back and forth.
        keys.handleEvent(key(SDL_KEYDOWN, SDLK_F11, true));
        EXPECT_TRUE(fullScreen());
        keys.handleEvent(key(SDL_KEYUP, SDLK_F11));
        // A fresh press after the release, not marked as a repeat, switches back to the window.
        keys.handleEvent(key(SDL_KEYDOWN, SDLK_F11));
        EXPECT_FALSE(fullScreen());
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(KeyboardInputTest, MTogglesTheMuteOnEachPress) {
    std::vector<bool> told;
    // The sink refers to the local told, while keys lives on until the fixture is destroyed, so
    // the mute must not change after the test body.
    keys.setMuteSink([&](bool muted) { told.push_back(muted); });
    for (const SDL_Event& event :
         {key(SDL_KEYDOWN, SDLK_m), key(SDL_KEYDOWN, SDLK_m, true), key(SDL_KEYUP, SDLK_m),
          key(SDL_KEYDOWN, SDLK_m), key(SDL_KEYUP, SDLK_m)})
        EXPECT_TRUE(keys.handleEvent(event));
    // The first press mutes and the second unmutes. The repeat and both releases are handled too,
    // but they tell the sink nothing, so five events give two entries.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(keys.isMuted());
    EXPECT_TRUE(queued.empty()) << "muting is not a touch";
}

}  // namespace
