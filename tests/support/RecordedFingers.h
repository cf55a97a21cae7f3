// The fingers of a pilot that plays the app from its frame hook: every touch goes to the director
// and is written down as a replay-script line ("@12 down 160.00 240.00 0"), so that the run can
// be replayed from the script.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/Types.h"

namespace testsupport {

class RecordedFingers {
  public:
    static constexpr int kTapFinger = 0;
    static constexpr int kSteeringFinger = 7;

    // Lifts the finger of last frame's tap; true when it did, and the frame is spent on it.
    bool liftTap(uint64_t frame) {
        if (releaseAt_ != frame) return false;
        touch(frame, engine::TouchPhase::Ended, releasePoint_, kTapFinger);
        releaseAt_ = kNever;
        return true;
    }
    // After a tap the pilot waits for the screen it opened to settle.
    bool settling(uint64_t frame) const { return frame < waitUntil_; }

    // A one-frame tap at `at`; nothing more is done for `settle` frames.
    void tap(uint64_t frame, const engine::Vec2& at, uint64_t settle) {
        touch(frame, engine::TouchPhase::Began, at, kTapFinger);
        releaseAt_ = frame + 1;
        releasePoint_ = at;
        waitUntil_ = frame + settle;
    }
    // Holds or lifts the steering finger at the window's centre, touching only on a change.
    void steer(uint64_t frame, bool down) {
        if (down == steering_) return;
        touch(frame, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, windowCentre(),
              kSteeringFinger);
        steering_ = down;
    }
    void letGo(uint64_t frame) { steer(frame, false); }

    // A script line other than a touch ("screenshot x.png", "video finish", ...).
    void record(uint64_t frame, const std::string& command) {
        lines_.push_back("@" + std::to_string(frame) + " " + command);
    }
    const std::vector<std::string>& lines() const { return lines_; }

    static engine::Vec2 windowCentre() {
        const engine::Size size = engine::Director::getInstance().getVisibleSize();
        return engine::Vec2(size.width / 2.f, size.height / 2.f);
    }

  private:
    void touch(uint64_t frame, engine::TouchPhase phase, const engine::Vec2& at, int id) {
        engine::Director::getInstance().queueTouch(phase, id, at);
        char text[96];
        std::snprintf(text, sizeof text, "%s %.2f %.2f %d",
                      phase == engine::TouchPhase::Began ? "down" : "up", at.x, at.y, id);
        record(frame, text);
    }

    static constexpr uint64_t kNever = ~uint64_t{0};
    uint64_t waitUntil_ = 0;
    uint64_t releaseAt_ = kNever;
    engine::Vec2 releasePoint_;
    bool steering_ = false;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
