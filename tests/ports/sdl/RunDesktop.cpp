/*
 * Reads a PNG into tightly packed RGBA rows, whatever pixel format the file has, so that tests can
 * compare bytes.
 */
#include "RunDesktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace desktoptest {

bool loadPng(const std::string& path, Image& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // SDL may pad the rows of a surface, so pitch can exceed width * 4; copying row by row leaves
    // the padding out.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace desktoptest
