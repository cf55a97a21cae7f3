/*
 * Sets up nodes that cover the visible area, and a coloured kind that fills its content size with
 * one rectangle. The colour is stored as the node's colour and opacity, and draw paints with the
 * displayed colour it is handed.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    RefPtr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color)) return nullptr;
    return layer;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color, width, height)) return nullptr;
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance().getVisibleSize();
    // Without a given size the layer takes the visible size at this moment; nothing here follows
    // later changes.
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must come after Layer::init, which sets the content size to the visible size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawContext& context, const Affine& nodeToWorld, const Color4B& displayed) {
    if (displayed.a == 0) return;
    const Size& size = getContentSize();
    context.fillRect(nodeToWorld, Rect(0, 0, size.width, size.height), displayed);
}

}  // namespace engine
