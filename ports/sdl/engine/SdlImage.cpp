/*
 * Turns an SDL surface into an engine texture by bringing it to RGBA32 and copying its rows into
 * one tightly packed vector that is moved into the texture. Each path past the null check frees
 * the surface, so the caller must not touch it after the call.
 */
#include "ports/sdl/engine/SdlImage.h"

#include <cstring>

#include "engine/Log.h"

namespace engine {

RefPtr<Texture> textureFromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            log("Texture: cannot convert an image to RGBA: %s", SDL_GetError());
            return nullptr;
        }
        surface = converted;
    }
    if (surface->w <= 0 || surface->h <= 0) {
        SDL_FreeSurface(surface);
        return Texture::createFromPixels(0, 0, {});
    }
    const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(surface->h));
    // Only some surfaces, such as RLE-encoded ones, need a lock before their pixels can be read.
    const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    // Row by row, because the pitch may exceed the packed row: 3 pixels take 12 bytes even when
    // rows lie 16 apart.
    for (int row = 0; row < surface->h; ++row)
        std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(row),
                    static_cast<const uint8_t*>(surface->pixels) +
                        static_cast<size_t>(surface->pitch) * static_cast<size_t>(row),
                    rowBytes);
    if (locked) SDL_UnlockSurface(surface);
    const int width = surface->w, height = surface->h;
    SDL_FreeSurface(surface);
    return Texture::createFromPixels(width, height, std::move(pixels));
}

}  // namespace engine
