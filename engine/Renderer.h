// Drawing goes through one small interface so the scene graph does not depend on how pixels are
// made: a render backend draws coloured, textured triangles in window pixels (y down) inside the
// clip rectangle it is given. The draw context keeps the nested clips and hands the backend only
// the one in force. A port's backend sits behind it; a null backend draws nothing.
#pragma once

#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

namespace engine {

struct Vertex {
    float x = 0.f, y = 0.f;  // window pixels, y down
    Color4B color;
    float u = 0.f, v = 0.f;  // normalised texture coordinates
};

// A rectangle of window pixels, x and y from the top-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool isEmpty() const { return w <= 0 || h <= 0; }
};

class RenderBackend {
  public:
    virtual ~RenderBackend();
    // Output size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual void beginFrame(const Color4B& clearColor) = 0;
    // `texture` may be null for plain colour. `indices` index into `vertices`.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    // What is drawn from now on stays inside `clip`; null lifts the clip. A rectangle without
    // area lets nothing through. A frame begins unclipped.
    virtual void setClip(const PixelRect* clip) = 0;
    virtual void endFrame() = 0;
    // A texture that this backend copied is going away.
    virtual void releaseTexture(Texture* texture) = 0;
};

// Counts what was drawn; used when no pixels are wanted.
class NullRenderBackend : public RenderBackend {
  public:
    NullRenderBackend(int width, int height) : width_(width), height_(height) {}
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void beginFrame(const Color4B&) override { triangles = 0; }
    void drawTriangles(Texture*, const Vertex*, int, const int*, int indexCount) override {
        triangles += indexCount / 3;
    }
    void setClip(const PixelRect*) override {}
    void endFrame() override {}
    void releaseTexture(Texture*) override {}
    long triangles = 0;

  private:
    int width_, height_;
};

// What a visit of the scene graph draws into, with scratch buffers reused across frames.
class DrawContext {
  public:
    explicit DrawContext(RenderBackend& backend) : backend_(&backend) {}
    RenderBackend& backend() { return *backend_; }
    // Draws into another backend from now on, keeping the scratch buffers.
    void setBackend(RenderBackend& backend) { backend_ = &backend; }
    // Starts and ends a frame on the backend; a new frame forgets the clips a visit left pushed.
    void beginFrame(const Color4B& clearColor);
    void endFrame();

    // A quad from four corners in node space (bottom-left, bottom-right, top-right, top-left)
    // with their texture coordinates.
    void drawQuad(Texture* texture, const Affine& nodeToWorld, const Vec2 corners[4],
                  const Vec2 uvs[4], const Color4B& color);
    // A filled rectangle in node space.
    void fillRect(const Affine& nodeToWorld, const Rect& rect, const Color4B& color);
    // A convex polygon (triangle fan from the first point) in node space.
    void drawFan(Texture* texture, const Affine& nodeToWorld, const Vec2* points, const Vec2* uvs,
                 int count, const Color4B& color);
    // Clips to a node-space rectangle (its axis-aligned box in whole pixels) within the clips
    // already pushed; popClip brings back the one before. A pop without a push does nothing.
    void pushClip(const Affine& nodeToWorld, const Rect& rect);
    void popClip();
    // The clips pushed and not yet popped, the outermost first.
    const std::vector<PixelRect>& clips() const { return clips_; }

    long quadsDrawn = 0;

  private:
    RenderBackend* backend_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    // Each entry is already the intersection with the ones before it.
    std::vector<PixelRect> clips_;
};

}  // namespace engine
