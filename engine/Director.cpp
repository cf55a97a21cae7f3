/*
 * Drives the game frame by frame: swaps scenes, hands queued touches to the dispatcher, ticks the
 * scheduler and then the actions, moves a fade on, and draws. A scene given to replaceScene waits
 * in pendingScene_ until setNextScene makes it runningScene_ at the start or end of a frame; with
 * no scene running it enters at once. During a fade runningScene_ is the fade itself, found by a
 * dynamic_cast. Touches gather in queue_ between frames, and touches_ holds one Touch for each
 * finger that is down.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/AppIdentity.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"

namespace engine {

Director& Director::getInstance() {
    static Director* director = new Director();  // lives until the process ends
    return *director;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : AppIdentity::current().designSize;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(runningScene_.get()) != nullptr;
}

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene: null scene");
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = retainRef(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeDuration) {
    assert(scene && "replaceScene: null scene");
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Applied between frames, never while the old scene's call-backs are on the stack.
    if (fadeDuration > 0.f) {
        Scene* outgoing = runningScene_.get();
        // During a fade the new one starts from the scene being faded in, so fades never nest.
        if (auto* fading = dynamic_cast<TransitionFade*>(outgoing))
            outgoing = fading->getIncoming();
        pendingScene_ = TransitionFade::create(fadeDuration, outgoing, scene);
    } else {
        // There is one pending slot: a second replace before the swap overrides the first, whose
        // scene then never enters.
        pendingScene_ = retainRef(scene);
    }
}

void Director::setNextScene() {
    // No touch is delivered during a fade, so a finger down as one starts could never be seen
    // to lift: its listener hears a cancel now and its id is free again afterwards.
    if (dynamic_cast<TransitionFade*>(pendingScene_.get())) cancelAllTouches();
    if (!pendingScene_) return;
    RefPtr<Scene> next = pendingScene_;
    // Emptied before the call-backs below, so a replaceScene made from one of them stays pending
    // for a later swap.
    pendingScene_ = nullptr;
    RefPtr<Scene> old = runningScene_;
    auto* transition = dynamic_cast<TransitionFade*>(next.get());
    auto* oldTransition = dynamic_cast<TransitionFade*>(old.get());
    if (oldTransition) {
        // A new replace during a fade: the fade's incoming scene is the one being left.
        RefPtr<Scene> leaving(oldTransition->getIncoming());
        oldTransition->onExit();
        oldTransition->cleanup();
        // When another fade follows, the scene being left is not exited here, as the new fade was
        // created with it as its outgoing scene.
        if (!transition) {
            leaving->onExitTransitionDidStart();
            leaving->onExit();
            leaving->cleanup();
        }
    } else if (old && !transition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    next->onEnter();
    // For a fade this call comes from runFrame, to the incoming scene, once the fade has run out.
    if (!transition) next->onEnterTransitionDidFinish();
}

void Director::stepFrame() {
    runFrame();
    // The frame's log lines go out together, one write a frame.
    flushLog();
}

void Director::runFrame() {
    if (!animating_) {
        queue_.clear();
        return;
    }
    // The new number is set before any scene enters or touch is delivered, so an action started by
    // those belongs to this frame and takes its first step in the next.
    ++frame_;
    scheduler_.beginFrame(frame_);
    actionManager_.beginFrame(frame_);
    if (pendingScene_) setNextScene();

    if (isInTransition()) {
        queue_.clear();
    } else {
        deliverTouches();
    }
    // Pausing stops only the scheduler and the actions; touches, scene changes and fades go on.
    if (!paused_) {
        scheduler_.tick(kFrameTime);
        actionManager_.tick(kFrameTime);
    }
    if (auto* transition = dynamic_cast<TransitionFade*>(runningScene_.get())) {
        if (transition->advance(kFrameTime)) {
            // `keep` holds the fade alive for its exit calls, since the assignment to
            // runningScene_ drops that reference.
            RefPtr<TransitionFade> keep(transition);
            RefPtr<Scene> incoming(transition->getIncoming());
            runningScene_ = incoming;
            transition->onExit();
            transition->cleanup();
            incoming->onEnterTransitionDidFinish();
        }
    }
    // A scene asked for by this frame's touches or ticks enters before the frame is drawn.
    if (pendingScene_) setNextScene();
}

void Director::stopAnimation() {
    // Cleared before the cancels go out, so a touch queued by a listener is dropped.
    animating_ = false;
    queue_.clear();
    cancelAllTouches();
}

void Director::cancelAllTouches() {
    if (touches_.empty()) return;
    std::vector<RefPtr<Touch>> down;
    // touches_ is empty before the listeners run, while `down` keeps the touches alive for the raw
    // pointers in the batch.
    down.swap(touches_);
    std::vector<Touch*> batch;
    batch.reserve(down.size());
    for (const RefPtr<Touch>& touch : down) batch.push_back(touch.get());
    dispatcher_.dispatch(TouchPhase::Cancelled, batch);
}

void Director::queueTouch(TouchPhase phase, int id, const Vec2& location) {
    if (!animating_) return;
    queue_.push_back(QueuedTouch{phase, id, location});
}

void Director::deliverTouches() {
    if (queue_.empty()) return;
    delivering_.clear();
    // Touches queued by a handler land in the emptied queue_ and wait for the next frame.
    delivering_.swap(queue_);
    size_t i = 0;
    while (i < delivering_.size()) {
        TouchPhase phase = delivering_[i].phase;
        batch_.clear();
        ending_.clear();
        // Neighbours of one phase share a batch, keeping the order: Began 1, Began 2, Moved 1
        // makes two dispatches.
        for (; i < delivering_.size() && delivering_[i].phase == phase; ++i) {
            const QueuedTouch& q = delivering_[i];
            auto it = std::find_if(touches_.begin(), touches_.end(),
                                   [&](const RefPtr<Touch>& t) { return t->getId() == q.id; });
            if (phase == TouchPhase::Began) {
                if (it != touches_.end()) continue;  // a finger cannot go down twice
                touches_.push_back(newTouch(q.id, q.location));
                batch_.push_back(touches_.back().get());
                continue;
            }
            if (it == touches_.end()) continue;  // never went down (or was dropped)
            (*it)->moveTo(q.location);
            batch_.push_back(it->get());
            if (phase != TouchPhase::Moved) {
                // This reference keeps the pointer in batch_ valid after the erase, until the
                // dispatch is done.
                ending_.push_back(*it);
                touches_.erase(it);
            }
        }
        dispatcher_.dispatch(phase, batch_);
        keepSpareTouches();
    }
    delivering_.clear();
}

RefPtr<Touch> Director::newTouch(int id, const Vec2& location) {
    if (spareTouches_.empty()) return RefPtr<Touch>(new Touch(id, location));
    RefPtr<Touch> touch = std::move(spareTouches_.back());
    spareTouches_.pop_back();
    touch->restart(id, location);
    return touch;
}

void Director::keepSpareTouches() {
    for (RefPtr<Touch>& touch : ending_) {
        // A touch that a handler still holds stays its own.
        if (touch->getReferenceCount() == 1 && spareTouches_.size() < kMaxSpareTouches)
            spareTouches_.push_back(std::move(touch));
    }
    ending_.clear();
}

void Director::drawFrame(RenderBackend& backend) {
    // One context for the process, so its scratch buffers are reused frame after frame.
    static DrawContext context(backend);
    // The static context is built with the first call's backend only, so each call sets its own.
    context.setBackend(backend);
    context.beginFrame(Color4B(0, 0, 0, 255));
    if (runningScene_) {
        const float designWidth = AppIdentity::current().designSize.width;
        // Without a view the width alone decides: 720 pixels over a 360-point design give a scale
        // of 2.
        float scale = view_               ? view_->getScale()
                      : designWidth > 0.f ? static_cast<float>(backend.getWidth()) / designWidth
                                          : 1.f;
        Affine root;
        root.a = scale;
        // Points count up from the bottom, pixels down from the top: at scale 2 and height 960, y
        // 0 lands on 960 and y 480 on 0.
        root.d = -scale;
        root.ty = static_cast<float>(backend.getHeight());
        runningScene_->visit(context, root, Color3B::white(), 255, false, false);
    }
    context.endFrame();
}

void Director::reset() {
    pendingScene_ = nullptr;
    if (RefPtr<Scene> old = runningScene_) {
        runningScene_ = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Cleared after the scene's exit calls, so whatever those still schedule or start goes too.
    scheduler_.clear();
    actionManager_.clear();
    dispatcher_.clear();
    touches_.clear();
    queue_.clear();
    paused_ = false;
    animating_ = true;
    frame_ = 0;
    scheduler_.beginFrame(0);
    actionManager_.beginFrame(0);
    view_ = nullptr;
    contentScaleFactor_ = 1.f;
    displayStats_ = false;
    platform_ = Platform::Android;
}

}  // namespace engine
