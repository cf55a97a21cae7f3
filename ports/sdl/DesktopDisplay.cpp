/*
 * Owns an SDL window or an off-screen surface together with the renderer that draws into it, and
 * answers sizes, refresh rate and screenshots for both kinds. A factory fills either window_ or
 * surface_ and leaves the other null; the window's methods test window_ to choose their path. A
 * frame is drawn through the renderer and completed by present(), while saveScreenshot() reads the
 * pixels back into a surface of its own and writes that as a PNG.
 */
#include "ports/sdl/DesktopDisplay.h"

#include <SDL_image.h>

#include "engine/AppIdentity.h"
#include "engine/Log.h"

namespace desktop {

std::unique_ptr<DesktopDisplay> DesktopDisplay::openWindow(
    int width, int height, const engine::SurfaceAttributes& attributes, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it. On the early returns below,
    // the unique_ptr runs the destructor, which frees whatever was made so far.
    std::unique_ptr<DesktopDisplay> display(new DesktopDisplay());
    // SDL reads these attributes when it creates the window and its GL context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
    display->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!display->window_) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    display->renderer_ = SDL_CreateRenderer(display->window_, -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!display->renderer_)
        display->renderer_ = SDL_CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!display->renderer_) {
        error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    bool known = SDL_GetRendererInfo(display->renderer_, &info) == 0;
    // Read back from the renderer rather than assumed, since the software fallback is created
    // without asking for vsync. A failed query counts as no vsync, so a caller that relies on
    // present() to wait does not spin.
    display->vsync_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    engine::log("runner: %dx%d window drawn by SDL's %s renderer, vsync %s", width, height,
                known && info.name ? info.name : "unknown", display->vsync_ ? "on" : "off");
    return display;
}

std::unique_ptr<DesktopDisplay> DesktopDisplay::openOffscreen(int width, int height,
                                                              std::string& error) {
    std::unique_ptr<DesktopDisplay> display(new DesktopDisplay());
    display->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!display->surface_) {
        error = std::string("cannot create an off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    // The renderer draws straight into surface_ but does not own it, so the surface must live at
    // least as long as the renderer.
    display->renderer_ = SDL_CreateSoftwareRenderer(display->surface_);
    if (!display->renderer_) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    return display;
}

DesktopDisplay::~DesktopDisplay() {
    // The renderer goes first because it still refers to the surface or window it draws into.
    // Pointers can be null here: one target is unused, and a factory that failed leaves the later
    // ones unset.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

engine::Size DesktopDisplay::getPixelSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

engine::Size DesktopDisplay::getWindowSize() const {
    if (!window_) return getPixelSize();
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

WindowGeometry DesktopDisplay::getGeometry() const {
    return WindowGeometry::fit(getWindowSize(), getPixelSize(),
                               engine::AppIdentity::current().designSize);
}

double DesktopDisplay::getRefreshInterval() const {
    if (!window_) return 0.0;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window_);
    // A refresh rate of 0 is SDL's answer for an unknown one and would divide by zero below. A 60
    // Hz display gives 1/60, about 0.0167 seconds.
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
        return 0.0;
    return 1.0 / mode.refresh_rate;
}

bool DesktopDisplay::setIcon(const std::string& pngPath, std::string& error) {
    // Off-screen this succeeds without looking at the file, so a missing icon is no error there.
    if (!window_) return true;
    SDL_Surface* icon = IMG_Load(pngPath.c_str());
    if (!icon) {
        error = "cannot read the window icon \"" + pngPath + "\": " + IMG_GetError();
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the loaded surface can be freed at once.
    SDL_FreeSurface(icon);
    return true;
}

void DesktopDisplay::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void DesktopDisplay::show() {
    if (window_) SDL_ShowWindow(window_);
}

void DesktopDisplay::present() {
    // Off-screen there is nothing to swap; the flush carries out SDL's batched drawing commands so
    // that the pixels reach surface_.
    if (window_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
}

bool DesktopDisplay::saveScreenshot(const std::string& path, std::string& error) const {
    engine::Size size = getPixelSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = std::string("cannot make a surface for the screenshot: ") + SDL_GetError();
        return false;
    }
    // The whole window as a player sees it, bars beside the game included: SDL reads only the
    // viewport's part otherwise.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    // Restored even when the read failed, so that later drawing still lands in the game's part of
    // the window.
    SDL_RenderSetViewport(renderer_, &viewport);
    if (!ok) error = std::string("cannot read the drawn pixels: ") + SDL_GetError();
    if (ok) {
        // The screen is opaque whatever alpha the drawing left behind.
        auto* pixels = static_cast<uint8_t*>(shot->pixels);
        // Rows are pitch bytes apart, which can be more than w * 4, and alpha is the last of a
        // pixel's four bytes in RGBA32. With a pitch of 40, pixel x=2, y=1 has its alpha at 40 + 8
        // + 3 = 51.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
        if (!ok) error = "cannot write \"" + path + "\": " + IMG_GetError();
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace desktop
