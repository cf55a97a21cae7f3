// Plays the game by itself, through the same touch queue a player's finger goes through. Before
// each frame it looks at the running scene: on the help layer of a run it taps to start; in a
// run under way it reads the stage layer (head, speed, the obstacles ahead), picks the height to
// fly towards and puts its finger down or lifts it. Paused, dying or between runs, its finger is
// up. In attract mode it also goes on after a run: it skips the revive offer and, on the result,
// presses the go-on button (the next stage after a clear, a retry after a failure), each after a
// pause for the eye. It keeps no clock and draws no random numbers: with the game's seed fixed, a
// run it flies plays the same each time. Between runs in attract mode it starts the next one
// itself: it presses the title's play button, skips the tutorial's opening overlay and presses
// the newest open stage of the stage select (see AttractMenus.h), so a session plays from launch.
//
// Besides the careful pilot there are naive ones, which only steer to one height (the middle of
// the screen, the top, the bottom), for measuring how much a stage asks of a player.
#pragma once

#include <functional>

#include "engine/Touch.h"
#include "engine/Types.h"
#include "game/RopePlanner.h"

class GameScene;
class StageLayer;
namespace engine {
class Node;
}

class Autopilot {
  public:
    enum class Style { Avoiding, HoldMiddle, HugTop, HugBottom };
    // A finger id of its own, out of the way of the mouse and of a touch screen's first fingers.
    static constexpr int kFinger = 40;

    explicit Autopilot(Style style = Style::Avoiding) : style_(style) {}

    // Where the touches go; the director's touch queue unless set (a recorder listens there).
    using TouchSink = std::function<void(engine::TouchPhase, int, const engine::Vec2&)>;
    void setTouchSink(TouchSink sink) { sink_ = std::move(sink); }

    // Queues this frame's touches, if any.
    void beforeFrame();
    // Goes on from the revive offer, the result and the screens between runs by itself.
    void setAttractMode(bool attract) { attract_ = attract; }

    // A player takes over: the finger lifts and the autopilot touches nothing any more.
    void handOver();
    bool hasHandedOver() const { return handedOver_; }
    bool isFingerDown() const { return fingerDown_; }

    // The run's game scene in the running scene, or null.
    static GameScene* findRun();
    // Its stage layer, or null.
    static StageLayer* findStage(GameScene* run);

    // While measuring, the tightest opening around the head seen since the last reset (in
    // points; negative while none was met).
    void setMeasuring(bool measuring) { measuring_ = measuring; }
    float getTightestRoom() const { return tightestRoom_; }
    void resetMeasure() { tightestRoom_ = -1.f; }

  private:
    void fly(StageLayer& stage);
    // Taps the first button of the menu tagged `menuTag` under `parent` once the pause is over.
    void goOn(engine::Node* parent, int menuTag);
    // Taps `button` (when there is one) once the pause for the eye is over.
    void pressAfterPause(const engine::Node* button);
    float naiveTarget(const StageLayer& stage) const;
    // A finger down on the middle of the screen, or on `point`; it lifts where it went down.
    void press();
    void press(const engine::Vec2& point);
    void lift();
    void queue(engine::TouchPhase phase);

    Style style_;
    TouchSink sink_;
    RopePlanner planner_;
    const StageLayer* flown_ = nullptr;
    bool fingerDown_ = false;
    engine::Vec2 fingerPoint_;
    // The help layer was tapped: the tap's finger lifts next frame.
    bool tapping_ = false;
    // Frames since the help layer on screen was last tapped.
    int helpWaitFrames_ = 0;
    bool handedOver_ = false;
    bool measuring_ = false;
    bool attract_ = false;
    int waitedFrames_ = 0;
    float tightestRoom_ = -1.f;
};
