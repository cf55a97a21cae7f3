// The surface the game is shown on: its frame size in pixels and the design resolution with the
// fixed-width policy (the visible width is always the design width; the visible height follows
// the frame's aspect ratio). The desktop runner provides a windowed one; the default is
// off-screen.
#pragma once

#include <functional>
#include <string>

#include "engine/AppIdentity.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

enum class ResolutionPolicy { FixedWidth };

class View : public Ref {
  public:
    // Builds a view with the installed factory (the runner's), or an off-screen one of
    // kDefaultFrameSize.
    static RefPtr<View> create(const std::string& title);
    static void setFactory(std::function<RefPtr<View>(const std::string& title)> factory);
    static constexpr Size kDefaultFrameSize{640.f, 960.f};

    View(const std::string& title, const Size& frameSize) : title_(title), frameSize_(frameSize) {}

    const std::string& getTitle() const { return title_; }
    const Size& getFrameSize() const { return frameSize_; }
    // The window was resized.
    void setFrameSize(const Size& size);

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // The visible area in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Pixels per design point.
    float getScale() const;
    // Window pixels (y down) to design points (y up) and back.
    Vec2 pixelToDesign(float px, float py) const;
    Vec2 designToPixel(const Vec2& point) const;

  private:
    std::string title_;
    Size frameSize_;
    Size designSize_ = AppIdentity::current().designSize;
};

}  // namespace engine
