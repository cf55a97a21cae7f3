// Layers fill the visible area and are positioned by their bottom-left corner.
#pragma once

#include "engine/Node.h"

namespace engine {

class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    // Content size = the visible size; anchor ignored for positioning.
    bool init() override;
};

// A rectangle of one colour and opacity over its content size.
class LayerColor : public Layer {
  public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) override;
};

}  // namespace engine
