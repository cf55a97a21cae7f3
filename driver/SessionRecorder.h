// Writes what happens in a session as a replay script (see ReplayScript.h), so that the headless
// driver can play it again: every touch queued (by the mouse, a touch screen, the keyboard, the
// autopilot or a script) with the frame it was queued before, going to the background and back,
// the host reports and screenshots that ran, and the end. Replayed with the same --seed and
// --start-time, the run reaches the same end.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "driver/HostCommandHooks.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace driver {

class SessionRecorder {
  public:
    // Opens (truncates) the file; check isOpen(). The header names the options to replay with.
    SessionRecorder(const std::string& file, const std::string& header);
    bool isOpen() const { return open_; }

    void touch(uint64_t frame, engine::TouchPhase phase, int id, const engine::Vec2& point);
    void background(uint64_t frame) { line(frame, "background"); }
    void foreground(uint64_t frame) { line(frame, "foreground"); }
    void host(uint64_t frame, HostCommand command) { line(frame, hostCommandName(command)); }
    void screenshot(uint64_t frame, const std::string& file);
    // The session ended before this frame; the file is complete. False (logged) when writing
    // failed somewhere.
    bool finish(uint64_t frame);

  private:
    void line(uint64_t frame, const std::string& command);

    std::string file_;
    std::ofstream out_;
    bool open_ = false;
    bool finished_ = false;
};

}  // namespace driver
