/*
 * Replays short lists of SDL window events and checks whether WindowActivity then wants the game
 * in the background. Being minimised, being hidden and losing focus each ask for it, and an event
 * that undoes one reason does not undo another. Keeping the game running unfocused waives the
 * focus reason alone.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "ports/sdl/WindowActivity.h"

using desktop::WindowActivity;

namespace {

// One row of the table: `events` are sent in order, `background` is the answer expected after the
// last of them, and `name` labels a failure.
struct Case {
    const char* name;
    bool keepRunningUnfocused;
    std::vector<uint8_t> events;
    bool background;
};

TEST(WindowActivityTest, BackgroundFollowsWhatTheWindowWentThrough) {
    const Case cases[] = {
        {"fresh window", false, {}, false},
        {"minimised", false, {SDL_WINDOWEVENT_MINIMIZED}, true},
        {"minimised then restored",
         false,
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         false},
        {"minimised then maximised",
         false,
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED},
         false},
        {"hidden", false, {SDL_WINDOWEVENT_HIDDEN}, true},
        {"hidden then shown", false, {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false},
        {"focus lost", false, {SDL_WINDOWEVENT_FOCUS_LOST}, true},
        {"focus lost, kept running", true, {SDL_WINDOWEVENT_FOCUS_LOST}, false},
        {"focus back", false, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, false},
        {"minimised, kept running", true, {SDL_WINDOWEVENT_MINIMIZED}, true},
        // Restored but not focused yet: still away until the focus comes back.
        {"restored without focus",
         false,
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
         true},
        {"focused while minimised",
         false,
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED},
         true},
        {"moved and resized",
         false,
         {SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESIZED, SDL_WINDOWEVENT_EXPOSED},
         false},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no state carries over. Before its first event it must
        // count as visible and focused, as the row without events requires.
        WindowActivity activity(c.keepRunningUnfocused);
        for (uint8_t e : c.events) activity.onWindowEvent(e);
        EXPECT_EQ(activity.wantsBackground(), c.background) << c.name;
    }
}

}  // namespace
