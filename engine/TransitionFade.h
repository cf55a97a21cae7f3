// Replaces one scene by another through a fade: the old scene fades to a colour over the first
// half, the new one appears from it over the second. The new scene gets onEnter when the
// transition starts and onEnterTransitionDidFinish when it ends; the old one gets
// onExitTransitionDidStart at the start and onExit at the end.
#pragma once

#include "engine/Scene.h"

namespace engine {

class TransitionFade : public Scene {
  public:
    static RefPtr<TransitionFade> create(float duration, Scene* outgoing, Scene* incoming,
                                         const Color3B& color = Color3B::black());
    TransitionFade() = default;

    Scene* getIncoming() const { return incoming_.get(); }
    Scene* getOutgoing() const { return outgoing_.get(); }
    bool isFinished() const { return elapsed_ >= duration_; }
    // Advances the fade; answers true on the step that finishes it.
    bool advance(float dt);

    void onEnter() override;
    void onExit() override;

  protected:
    void visitChildren(DrawContext& context, const Affine& nodeToWorld,
                       const Color3B& displayedColor, uint8_t displayedOpacity) override;

  private:
    RefPtr<Scene> outgoing_;
    RefPtr<Scene> incoming_;
    Color3B color_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool finished_ = false;
};

}  // namespace engine
