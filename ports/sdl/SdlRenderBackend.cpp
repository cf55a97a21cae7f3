/*
 * Draws the engine's triangles through an SDL renderer and keeps an SDL copy of each engine
 * texture it has used. A frame runs from beginFrame through setClip and drawTriangles calls to
 * endFrame. The first draw with a texture claims it in prepare, which uploads the pixels again
 * whenever the texture's version has changed. The copy's handle, owner and version live in the
 * engine texture itself, and `textures_` lists the claimed ones so the destructor can clear them.
 */
#include "ports/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cstddef>

#include "engine/Log.h"
#include "ports/sdl/SoftwareRasterLimits.h"

namespace desktop {
namespace {

// The engine's vertex is laid out as SDL's raw geometry reads it: two floats of position, four
// bytes of colour, two floats of texture coordinate.
static_assert(sizeof(engine::Color4B) == sizeof(SDL_Color), "colour layouts differ");
// drawTriangles hands SDL a pointer to `x` alone, and SDL reads the second float right behind it;
// the same goes for `u` and `v`.
static_assert(offsetof(engine::Vertex, y) == offsetof(engine::Vertex, x) + sizeof(float),
              "position is not two packed floats");
static_assert(offsetof(engine::Vertex, v) == offsetof(engine::Vertex, u) + sizeof(float),
              "texture coordinate is not two packed floats");

// The handle is one of this renderer's textures only while `backendOwner` is this backend.
SDL_Texture* handleOf(const engine::Texture* texture) {
    return static_cast<SDL_Texture*>(texture->backendHandle);
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderBackend::~SdlRenderBackend() {
    // The renderer must still exist here, as it owns the SDL textures. The engine textures live
    // on, so their fields are cleared to keep them from pointing at a destroyed copy or backend.
    for (engine::Texture* texture : textures_) {
        if (SDL_Texture* handle = handleOf(texture)) SDL_DestroyTexture(handle);
        texture->backendHandle = nullptr;
        texture->backendOwner = nullptr;
        texture->backendVersion = 0;
    }
}

int SdlRenderBackend::getWidth() const {
    // A set viewport gives the size of the game's area; an empty one means that the whole output
    // is used.
    if (!SDL_RectEmpty(&viewport_)) return viewport_.w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderBackend::getHeight() const {
    if (!SDL_RectEmpty(&viewport_)) return viewport_.h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderBackend::beginFrame(const engine::Color4B& clearColor) {
    // This also resets `clipIsEmpty_`; left over from before, it would make drawTriangles skip
    // everything.
    setClip(nullptr);
    // The whole target is cleared, bars beside the game included; drawing and clips then count
    // from the viewport's corner.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
    if (!SDL_RectEmpty(&viewport_)) SDL_RenderSetViewport(renderer_, &viewport_);
    // Untextured triangles blend with the draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::drawTriangles(engine::Texture* texture, const engine::Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount) {
    if (!vertices || vertexCount <= 0 || indexCount <= 0) return;
    if (clipIsEmpty_) return;
    SDL_Texture* handle = nullptr;
    if (texture) {
        handle = prepare(texture);
        // Without a usable copy the triangles are left out, rather than drawn untextured in their
        // plain vertex colours.
        if (!handle) return;
    }
    RasterTarget target;
    SDL_GetRendererOutputSize(renderer_, &target.width, &target.height);
    if (texture) {
        target.textureWidth = texture->getPixelsWide();
        target.textureHeight = texture->getPixelsHigh();
    }
    int dropped = 0;
    // On true the split lists take the place of the caller's arrays; on false those arrays are
    // drawn as they are.
    if (splitForSoftwareRaster(vertices, indices, indexCount, target, splitVertices_, splitIndices_,
                               dropped)) {
        // The same shape tends to be drawn frame after frame, so the message is logged once per
        // backend.
        if (dropped > 0 && !reportedDroppedPieces_) {
            reportedDroppedPieces_ = true;
            engine::log(
                "SdlRenderBackend: %d pieces of a triangle too far past the screen "
                "are left out",
                dropped);
        }
        // Nothing may be left after the split, and the draw below takes the address of the first
        // vertex.
        if (splitIndices_.empty()) return;
        vertices = splitVertices_.data();
        vertexCount = static_cast<int>(splitVertices_.size());
        indices = splitIndices_.data();
        indexCount = static_cast<int>(splitIndices_.size());
    }
    const int stride = static_cast<int>(sizeof(engine::Vertex));
    // The three attributes lie interleaved in one array, so each pointer starts at the first
    // vertex and advances by a whole vertex. Untextured triangles pass no texture coordinates.
    SDL_RenderGeometryRaw(renderer_, handle, &vertices[0].x, stride,
                          reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                          handle ? &vertices[0].u : nullptr, stride, vertexCount, indices,
                          indexCount, static_cast<int>(sizeof(int)));
}

SDL_Texture* SdlRenderBackend::prepare(engine::Texture* texture) {
    if (texture->backendOwner != this) {
        // One backend holds a copy at a time.
        if (texture->backendOwner) texture->backendOwner->releaseTexture(texture);
        texture->backendOwner = this;
        texture->backendHandle = nullptr;
        texture->backendVersion = 0;
        textures_.push_back(texture);
    }
    if (texture->backendVersion != texture->getVersion()) {
        // A failed upload is not retried until the pixels change, so it is logged once.
        texture->backendVersion = texture->getVersion();
        if (!upload(texture)) return nullptr;
    }
    return handleOf(texture);
}

// Reuses the SDL texture while the size stays the same and makes a new one when it differs, say
// after a change from 64x64 to 128x64.
bool SdlRenderBackend::upload(engine::Texture* texture) {
    const uint8_t* pixels = texture->getPixels();
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    SDL_Texture* handle = handleOf(texture);
    if (!pixels || width <= 0 || height <= 0) {
        // The old copy goes too, so an image whose pixels are gone is not drawn any longer.
        if (handle) SDL_DestroyTexture(handle);
        texture->backendHandle = nullptr;
        return false;
    }
    int w = 0, h = 0;
    if (handle &&
        (SDL_QueryTexture(handle, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
        SDL_DestroyTexture(handle);
        handle = nullptr;
    }
    if (!handle) {
        // RGBA32 names the byte order red, green, blue, alpha on any processor, whichever way it
        // stores integers.
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   width, height);
        // Stored before the null test, so that a failed creation also overwrites the pointer to
        // the texture destroyed above.
        texture->backendHandle = handle;
        if (!handle) {
            engine::log("SdlRenderBackend: cannot make a %dx%d texture for \"%s\": %s", width,
                        height, texture->getPath().c_str(), SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    }
    // The pitch is the bytes per row, four per pixel without padding: a width of 100 gives 400.
    if (SDL_UpdateTexture(handle, nullptr, pixels, width * 4) != 0) {
        engine::log("SdlRenderBackend: cannot fill the texture for \"%s\": %s",
                    texture->getPath().c_str(), SDL_GetError());
        return false;
    }
    return true;
}

// Null lifts the clip, while an empty rectangle lets nothing through. The empty case does not
// reach SDL: the flag alone stops drawTriangles, and SDL keeps its earlier clip until the next
// call.
void SdlRenderBackend::setClip(const engine::PixelRect* clip) {
    clipIsEmpty_ = clip && clip->isEmpty();
    if (clipIsEmpty_) return;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderBackend::endFrame() {
    // Lifts the last clip so it does not cut what is drawn next on this renderer. The frame is not
    // presented here.
    setClip(nullptr);
}

void SdlRenderBackend::releaseTexture(engine::Texture* texture) {
    // A texture held by another backend is left alone, since its handle belongs to that one.
    if (!texture || texture->backendOwner != this) return;
    if (SDL_Texture* handle = handleOf(texture)) SDL_DestroyTexture(handle);
    texture->backendHandle = nullptr;
    texture->backendOwner = nullptr;
    texture->backendVersion = 0;
    // `textures_` holds plain pointers that the destructor follows, so a texture must be released
    // before it is deleted. The last entry fills the gap, as order does not matter: removing A
    // from A, B, C leaves C, B.
    auto it = std::find(textures_.begin(), textures_.end(), texture);
    if (it != textures_.end()) {
        *it = textures_.back();
        textures_.pop_back();
    }
}

}  // namespace desktop
