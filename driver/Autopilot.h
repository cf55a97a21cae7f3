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
// the screen, or some way from the top or the bottom edge), and a human-like one, which flies the
// careful pilot's plan with a person's lag: it steers where the plan wanted the head a reaction
// time ago and moves its finger at most every few frames. They measure how much a stage asks of
// a player.
#pragma once

#include <array>
#include <functional>

#include "driver/RopePlanner.h"
#include "engine/Touch.h"
#include "engine/Types.h"

class GameScene;
class StageLayer;
namespace engine {
class Node;
}

class Autopilot {
  public:
    enum class Style { Avoiding, HoldMiddle, HugTop, HugBottom, HumanLike };
    // How a pilot flies beyond its style.
    struct Habits {
        // The naive edge huggers keep this far from their edge, in points (0: the usual 20).
        float edgeOffset = 0.f;
        // The human-like pilot steers where the plan wanted the head this many frames ago, and
        // keeps its finger down or up at least `steadyFrames` frames.
        int reactionFrames = 12;
        int steadyFrames = 4;
    };
    // The longest reaction the human-like pilot keeps in mind, in frames.
    static constexpr int kMaxReactionFrames = 31;
    // A finger id of its own, out of the way of the mouse and of a touch screen's first fingers.
    static constexpr int kFinger = 40;

    explicit Autopilot(Style style = Style::Avoiding);
    Autopilot(Style style, Habits habits);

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
    // The human-like pilot's target: the plan of `reactionFrames` frames ago.
    float laggedTarget(float planned);
    // Whether the finger may move this frame (the human-like pilot holds it steady a while).
    bool mayMoveFinger() const;
    // A finger down on the middle of the screen, or on `point`; it lifts where it went down.
    void press();
    void press(const engine::Vec2& point);
    void lift();
    void queue(engine::TouchPhase phase);

    Style style_;
    Habits habits_;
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
    // The human-like pilot's memory of the plan, one height per frame flown, and how long its
    // finger has stayed as it is.
    std::array<float, kMaxReactionFrames + 1> plans_{};
    int plansKept_ = 0;
    int framesSinceFingerMoved_ = 0;
};
