/*
 * Turns a pilot's intentions into touches that are queued on the director and written as script
 * lines. Taps and steering both end in touch(), which records through record(). A tap spans two
 * frames, so liftTap() has to be called on the frame after it.
 */
#include "support/RecordedFingers.h"

#include "engine/Director.h"
#include "engine/Node.h"

namespace testsupport {

bool RecordedFingers::liftTap(uint64_t frame) {
    // Matches that single frame exactly; a skipped call leaves the finger down.
    if (releaseAt_ != frame) return false;
    touch(frame, engine::TouchPhase::Ended, releasePoint_, kTapFinger);
    releaseAt_ = kNever;
    return true;
}

void RecordedFingers::tap(uint64_t frame, const engine::Vec2& at, uint64_t settle) {
    touch(frame, engine::TouchPhase::Began, at, kTapFinger);
    releaseAt_ = frame + 1;
    releasePoint_ = at;
    // A tap at frame 10 with settle 30 lifts at 11 and settles through 39.
    waitUntil_ = frame + settle;
}

void RecordedFingers::steer(uint64_t frame, bool down) {
    // Repeating the current state sends nothing, so downs and ups alternate.
    if (down == steering_) return;
    touch(frame, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, windowCentre(),
          kSteeringFinger);
    steering_ = down;
}

void RecordedFingers::record(uint64_t frame, const std::string& command) {
    const std::string line = "@" + std::to_string(frame) + " " + command;
    if (script_)
        std::fprintf(script_, "%s\n", line.c_str());
    else
        lines_.push_back(line);
}

engine::Vec2 RecordedFingers::windowCentre() {
    const engine::Size size = engine::Director::getInstance().getVisibleSize();
    return engine::Vec2(size.width / 2.f, size.height / 2.f);
}

void RecordedFingers::tapOn(uint64_t frame, const engine::Node* node, uint64_t settle) {
    tap(frame, middleOf(node), settle);
}

engine::Vec2 RecordedFingers::middleOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.f, size.height / 2.f));
}

void RecordedFingers::touch(uint64_t frame, engine::TouchPhase phase, const engine::Vec2& at,
                            int id) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %.2f %d",
                  phase == engine::TouchPhase::Began ? "down" : "up", at.x, at.y, id);
    // The point is read back from the text, so 160.004 is queued as 160.00, just as a replay would
    // read it.
    engine::Vec2 written;
    std::sscanf(text, "%*s %f %f", &written.x, &written.y);
    engine::Director::getInstance().queueTouch(phase, id, written);
    record(frame, text);
}

}  // namespace testsupport
