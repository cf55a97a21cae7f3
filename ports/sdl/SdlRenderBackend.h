// Draws the engine's triangles with an SDL renderer (a window's, or the software renderer of an
// off-screen surface). Straight-alpha blending; the vertex colour multiplies the texture.
// Triangles too large for SDL's software rasterizer are cut smaller first (SoftwareRasterLimits).
//
// Each engine texture gets an SDL copy when it is first drawn, refreshed when its version
// changes, and freed when the engine texture goes (releaseTexture) or this backend does. The
// backend does not own the renderer, which must outlive it.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Renderer.h"

namespace desktop {

class SdlRenderBackend : public engine::RenderBackend {
  public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    int getWidth() const override;
    int getHeight() const override;
    void beginFrame(const engine::Color4B& clearColor) override;
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void setClip(const engine::PixelRect* clip) override;
    void endFrame() override;
    void releaseTexture(engine::Texture* texture) override;

    // Frames are drawn into this part of the target (pixels from its top-left corner), the rest
    // cleared to the frame's clear colour; a rectangle without area means the whole target.
    void setViewport(const SDL_Rect& viewport) { viewport_ = viewport; }

    SDL_Renderer* getRenderer() const { return renderer_; }
    // Engine textures that currently have an SDL copy here.
    size_t getTextureCount() const { return textures_.size(); }

  private:
    // The SDL copy of `texture`, made or refreshed as needed; null when it cannot be made.
    SDL_Texture* prepare(engine::Texture* texture);
    bool upload(engine::Texture* texture);

    SDL_Renderer* renderer_;
    std::vector<engine::Texture*> textures_;
    // SDL reads a clip without area as no clip, so such a clip is kept here and draws nothing.
    bool clipIsEmpty_ = false;
    // Triangles too large for the software rasterizer, cut smaller (kept between draws).
    std::vector<engine::Vertex> splitVertices_;
    std::vector<int> splitIndices_;
    bool reportedDroppedPieces_ = false;
    SDL_Rect viewport_{0, 0, 0, 0};
};

}  // namespace desktop
