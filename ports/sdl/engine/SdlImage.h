// Surfaces made by SDL (rendered text, images a caller loaded) taken as engine textures.
#pragma once

#include <SDL.h>

#include "engine/Texture.h"

namespace engine {

// Takes ownership of the surface, converted to RGBA when needed. Null for a null surface, and
// (logged) for one that cannot be converted.
RefPtr<Texture> textureFromSurface(SDL_Surface* surface);

}  // namespace engine
