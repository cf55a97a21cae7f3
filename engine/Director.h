// Runs the scenes and the frame. One frame (stepFrame): deliver the queued touches (not during
// a transition); unless the engine is paused, run the scheduled call-backs and then advance the
// actions by the frame's time; advance a running transition. Drawing is separate (drawFrame), so
// the runner can step at a fixed 60 frames per second whatever the display does, and a test can
// step without drawing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"
#include "engine/View.h"

namespace engine {

class Scene;
class RenderBackend;
class TransitionFade;

enum class Platform { Android, IPhone, IPad, Other };

class Director {
  public:
    static Director& getInstance();
    // The fixed frame time.
    static constexpr float kFrameTime = 1.f / 60.f;

    // ---- View and resolution ----
    View* getView() const { return view_.get(); }
    void setView(const RefPtr<View>& view) { view_ = view; }
    // The visible size in design points (the design size before a view exists).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2(); }
    Size getWinSize() const { return getVisibleSize(); }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0.f ? factor : 1.f; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }

    // ---- Scenes ----
    void runWithScene(Scene* scene);
    // With a duration > 0, through a fade to black and back; the old scene goes when it ends.
    // Touches are not delivered during the fade: the fingers down when it starts are cancelled.
    void replaceScene(Scene* scene, float fadeDuration = 0.f);
    // The scene on screen; during a transition, the transition.
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isInTransition() const;

    // ---- Engine pause and frame loop ----
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Stopping cancels every finger that is down (see cancelAllTouches): while stopped no touch
    // arrives, so those fingers could never be seen to lift.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // ---- Frames ----
    // One frame; nothing happens while the frame loop is stopped. Ends by flushing the log.
    void stepFrame();
    // Draws the running scene into the backend.
    void drawFrame(RenderBackend& backend);
    uint64_t getFrameCount() const { return frame_; }

    // ---- Input ----
    // Touches in design points, delivered at the start of the next frame. Dropped while the
    // frame loop is stopped.
    void queueTouch(TouchPhase phase, int id, const Vec2& location);
    size_t getActiveTouchCount() const { return touches_.size(); }
    // Delivers a cancel for every finger that is down, now, and forgets them (the window lost
    // focus, the app went to the background).
    void cancelAllTouches();

    // ---- Platform ----
    Platform getPlatform() const { return platform_; }
    void setPlatform(Platform platform) { platform_ = platform; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    // Ends every scene and clears all engine state (for tests and for shutting down).
    void reset();

  private:
    Director() = default;
    void runFrame();
    void deliverTouches();
    // A touch object for a finger going down: a spare one when there is one, else a new one.
    RefPtr<Touch> newTouch(int id, const Vec2& location);
    void keepSpareTouches();
    static constexpr size_t kMaxSpareTouches = 10;
    void setNextScene();

    RefPtr<View> view_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> pendingScene_;
    float contentScaleFactor_ = 1.f;
    bool displayStats_ = false;
    float animationInterval_ = kFrameTime;
    bool paused_ = false;
    bool animating_ = true;
    uint64_t frame_ = 0;
    Platform platform_ = Platform::Android;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 location;
    };
    std::vector<QueuedTouch> queue_;
    std::vector<QueuedTouch> delivering_;
    std::vector<RefPtr<Touch>> touches_;  // fingers down
    std::vector<Touch*> batch_;
    // Touches of the batch being delivered that lifted, kept alive until it has been delivered.
    std::vector<RefPtr<Touch>> ending_;
    // Lifted touches that nothing else holds, taken up again by the next fingers down.
    std::vector<RefPtr<Touch>> spareTouches_;
};

}  // namespace engine
