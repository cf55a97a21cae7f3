// Where the runner draws: a resizable window with an accelerated (or, failing that, software)
// renderer, or an off-screen surface drawn by SDL's software renderer for headless runs.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Types.h"
#include "ports/sdl/WindowGeometry.h"

namespace desktop {

class DesktopDisplay {
  public:
    // The window starts hidden so the application can title it before it shows; an accelerated
    // renderer gets the colour, depth and stencil sizes the application asked for. Null, with the
    // reason in `error`, when it cannot be made (no display). Needs SDL's video subsystem.
    static std::unique_ptr<DesktopDisplay> openWindow(int width, int height,
                                                      const engine::SurfaceAttributes& attributes,
                                                      std::string& error);
    // Needs no display and no SDL subsystem.
    static std::unique_ptr<DesktopDisplay> openOffscreen(int width, int height, std::string& error);
    ~DesktopDisplay();
    DesktopDisplay(const DesktopDisplay&) = delete;
    DesktopDisplay& operator=(const DesktopDisplay&) = delete;

    bool isWindowed() const { return window_ != nullptr; }
    SDL_Renderer* getRenderer() const { return renderer_; }
    SDL_Window* getWindow() const { return window_; }
    // Drawing size in pixels.
    engine::Size getPixelSize() const;
    // Window size in the units of mouse coordinates (the pixel size when off-screen).
    engine::Size getWindowSize() const;
    // Where the game goes in the window now: the app's portrait design fitted (pillarboxed when
    // the window is wider than its shape).
    WindowGeometry getGeometry() const;
    // Seconds per display refresh, 0 when unknown or off-screen.
    double getRefreshInterval() const;
    // Whether presenting waits for the display's refresh.
    bool hasVsync() const { return vsync_; }

    void setTitle(const std::string& title);
    // The window's icon from a PNG file (nothing to do off-screen). False, with the reason in
    // `error`, when the file cannot be read.
    bool setIcon(const std::string& pngPath, std::string& error);
    void show();
    void present();
    // Writes what was drawn last as a PNG at the pixel size. False, with the reason in `error`.
    bool saveScreenshot(const std::string& path, std::string& error) const;

  private:
    DesktopDisplay() = default;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // off-screen target
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
};

}  // namespace desktop
