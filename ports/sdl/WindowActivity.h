// Whether the game should be in the background, from what the window went through: minimised or
// hidden sends it there, and so does losing the keyboard focus unless the player asked to keep
// running unfocused. The window starts shown and focused (a display without a window manager
// never reports focus).
#pragma once

#include <cstdint>

namespace desktop {

class WindowActivity {
  public:
    explicit WindowActivity(bool keepRunningUnfocused)
        : keepRunningUnfocused_(keepRunningUnfocused) {}

    // Takes one SDL_WindowEventID.
    void onWindowEvent(uint8_t windowEvent);
    bool wantsBackground() const;
    bool isFocused() const { return focused_; }

  private:
    bool keepRunningUnfocused_;
    bool minimized_ = false;
    bool hidden_ = false;
    bool focused_ = true;
};

}  // namespace desktop
