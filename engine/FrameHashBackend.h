// A render backend that draws no pixels but folds everything it is asked to draw into a 64-bit
// hash (FNV-1a): the clear colour, every vertex's exact bits, the indices, the clips set, and each
// texture by its size and pixels. Two builds that hash the same drew the same frames, so a run on
// another processor can be checked against this one without a screen.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/Renderer.h"

namespace engine {

class FrameHashBackend : public RenderBackend {
  public:
    FrameHashBackend(int width, int height) : width_(width), height_(height) {}
    ~FrameHashBackend() override;
    FrameHashBackend(const FrameHashBackend&) = delete;
    FrameHashBackend& operator=(const FrameHashBackend&) = delete;

    // The hash of the frame being drawn (or last drawn) and of every frame since construction.
    uint64_t frameHash() const { return frame_; }
    uint64_t runHash() const { return run_; }
    long framesDrawn() const { return frames_; }

    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void beginFrame(const Color4B& clearColor) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void setClip(const PixelRect* clip) override;
    void endFrame() override;
    void releaseTexture(Texture* texture) override;

  private:
    struct TextureHash {
        uint32_t version = 0;
        uint64_t hash = 0;
    };
    void mix(const void* bytes, size_t size);
    uint64_t hashOf(Texture* texture);

    int width_, height_;
    uint64_t frame_ = 0, run_ = 0;
    long frames_ = 0;
    std::unordered_map<Texture*, TextureHash> textures_;
};

}  // namespace engine
