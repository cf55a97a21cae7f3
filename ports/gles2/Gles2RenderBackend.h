// Draws the engine's triangles with OpenGL ES 2 into the current framebuffer: the phone's
// backend, and the browser's (WebGL 1 is OpenGL ES 2 through emscripten). Straight-alpha blending,
// the vertex colour multiplying the texture, as the desktop backend draws them. Each engine texture
// gets a GL copy on first use, refreshed when its version changes and deleted when the engine
// texture goes or this backend does. Needs a current context.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

class Gles2RenderBackend : public RenderBackend {
  public:
    // `width` x `height`: the framebuffer in pixels.
    Gles2RenderBackend(int width, int height);
    ~Gles2RenderBackend() override;
    Gles2RenderBackend(const Gles2RenderBackend&) = delete;
    Gles2RenderBackend& operator=(const Gles2RenderBackend&) = delete;

    // False (logged) when the shaders could not be made; nothing is drawn then.
    bool isReady() const { return program_ != 0; }
    void setSize(int width, int height);

    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void beginFrame(const Color4B& clearColor) override;
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void setClip(const PixelRect* clip) override;
    void endFrame() override;
    void releaseTexture(Texture* texture) override;

  private:
    GLuint prepare(Texture* texture);

    int width_, height_;
    GLuint program_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    GLint viewSizeUniform_ = -1;
    std::vector<Texture*> textures_;
    bool clipIsEmpty_ = false;
    std::vector<uint16_t> indexScratch_;
};

}  // namespace engine
