/*
 * Runs a timed fade between two scenes while acting as a scene itself. Entering it also enters the
 * incoming scene, each advance adds to the elapsed time, and visitChildren turns that time into
 * one visible scene under a coloured cover. Leaving it exits and cleans up the outgoing scene
 * only.
 */
#include "engine/TransitionFade.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace engine {

RefPtr<TransitionFade> TransitionFade::create(float duration, Scene* outgoing, Scene* incoming,
                                              const Color3B& color) {
    RefPtr<TransitionFade> t = makeRef<TransitionFade>();
    if (!t) return nullptr;
    t->outgoing_ = retainRef(outgoing);
    t->incoming_ = retainRef(incoming);
    t->color_ = color;
    t->duration_ = duration;
    return t;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (outgoing_) outgoing_->onExitTransitionDidStart();
    if (incoming_) incoming_->onEnter();
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (outgoing_) {
        RefPtr<Scene> old = outgoing_;
        // Cleared before the callbacks, so a repeated onExit finds nothing to tear down; the local
        // reference keeps the scene alive through cleanup.
        outgoing_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
}

bool TransitionFade::advance(float dt) {
    if (finished_) return false;
    elapsed_ += dt;
    // The small tolerance absorbs rounding in the summed steps, which could otherwise cost an
    // extra frame.
    if (elapsed_ >= duration_ - 1e-5f) {
        finished_ = true;
        return true;
    }
    return false;
}

void TransitionFade::visitChildren(DrawContext& context, const Affine& nodeToWorld, const Color3B&,
                                   uint8_t) {
    float t = duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f;
    Scene* shown = t < 0.5f ? outgoing_.get() : incoming_.get();
    if (shown) shown->visit(context, nodeToWorld, Color3B::white(), 255, false, false);
    // The cover peaks at the halfway switch, hiding it: t of 0.25 or 0.75 gives 0.5, an alpha of
    // 128.
    float cover = t < 0.5f ? t * 2.f : (1.f - t) * 2.f;
    auto alpha = static_cast<uint8_t>(std::clamp(cover, 0.f, 1.f) * 255.f + 0.5f);
    const Size& size = getContentSize();
    context.fillRect(nodeToWorld, Rect(0, 0, size.width, size.height), Color4B(color_, alpha));
}

}  // namespace engine
