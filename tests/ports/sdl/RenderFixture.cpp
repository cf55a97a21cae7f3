/*
 * Gives each test a view of fixed size, an off-screen display and a backend drawing to it. A test
 * calls render first and then reads colours back with pixel or at.
 */
#include "RenderFixture.h"

#include <string>

#include "engine/Director.h"
#include "engine/View.h"
#include "ports/sdl/engine/SdlImage.h"

using namespace engine;

namespace desktoptest {

void RenderFixture::SetUp() {
    EngineFixture::SetUp();
    RefPtr<View> view(new View("render", Size(kWidth, kHeight)));
    view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    Director::getInstance().setView(view);
    std::string error;
    display = desktop::DesktopDisplay::openOffscreen(kWidth, kHeight, error);
    ASSERT_TRUE(display) << error;
    backend = std::make_unique<desktop::SdlRenderBackend>(display->getRenderer());
}

void RenderFixture::TearDown() {
    Director::getInstance().reset();
    // The scene goes while the renderer still exists, and the backend, built on the display's
    // renderer, goes before the display.
    scene = nullptr;
    backend.reset();
    display.reset();
    EngineFixture::TearDown();
}

void RenderFixture::render() {
    Director::getInstance().drawFrame(*backend);
    // SDL may queue drawing commands; the flush carries them out before render returns.
    SDL_RenderFlush(display->getRenderer());
}

Rgba RenderFixture::pixel(int x, int y) const {
    Uint8 p[4] = {0, 0, 0, 0};
    SDL_Rect rect{x, y, 1, 1};
    // A failed read gives four zeros, the same as a fully transparent black pixel.
    if (SDL_RenderReadPixels(display->getRenderer(), &rect, SDL_PIXELFORMAT_RGBA32, p, 4) != 0)
        return {};
    return {p[0], p[1], p[2], p[3]};
}

Rgba RenderFixture::at(float x, float y) const {
    // Fractions are cut off: (10.5, 100) reads pixel (10, 380). Height 480 is the top row, and
    // height 0 would be row 480, just below the last one.
    return pixel(static_cast<int>(x), static_cast<int>(static_cast<float>(kHeight) - y));
}

RefPtr<Texture> RenderFixture::solidTexture(int w, int h, const Rgba& c) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGBA(surface->format, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                             static_cast<Uint8>(c.b), static_cast<Uint8>(c.a)));
    return textureFromSurface(surface);
}

}  // namespace desktoptest
