/*
 * Converts between window pixels and design points with a single scale, frame width over design
 * width. Nothing is cached, so a change of either size shows in the next conversion. Both setters
 * ignore sizes that are not positive, so they cannot bring in a zero divisor.
 */
#include "engine/View.h"

namespace engine {
namespace {
std::function<RefPtr<View>(const std::string&)> viewFactory;
}

RefPtr<View> View::create(const std::string& title) {
    if (viewFactory) {
        // A factory that answers null falls through to the default view.
        if (RefPtr<View> view = viewFactory(title)) return view;
    }
    return RefPtr<View>(new View(title, kDefaultFrameSize));
}

void View::setFactory(std::function<RefPtr<View>(const std::string& title)> factory) {
    viewFactory = std::move(factory);
}

void View::setFrameSize(const Size& size) {
    if (size.width > 0.f && size.height > 0.f) frameSize_ = size;
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0.f && height > 0.f) designSize_ = Size(width, height);
}

float View::getScale() const {
    // No design size given: one point per pixel.
    if (!(designSize_.width > 0.f)) return 1.f;
    return frameSize_.width / designSize_.width;
}

Size View::getVisibleSize() const {
    // Fixed width: the whole design width, and as much height as the frame's shape shows.
    const float width = designSize_.width > 0.f ? designSize_.width : frameSize_.width;
    // A 640x960 frame with a 320-wide design has scale 2 and shows 480 points of height.
    return Size(width, frameSize_.height / getScale());
}

Vec2 View::pixelToDesign(float px, float py) const {
    float scale = getScale();
    return Vec2(px / scale, (frameSize_.height - py) / scale);
}

Vec2 View::designToPixel(const Vec2& point) const {
    float scale = getScale();
    return Vec2(point.x * scale, frameSize_.height - point.y * scale);
}

}  // namespace engine
