// Draws the engine's triangles with WebGL (OpenGL ES 2 through emscripten) into the canvas's
// drawing buffer: straight-alpha blending, the vertex colour multiplying the texture, as the SDL
// backend draws them. Each engine texture gets a GL copy on first use, refreshed when its version
// changes and deleted when the engine texture goes or this backend does. Needs a current context.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace web {

class WebGlRenderBackend : public engine::RenderBackend {
  public:
    // `width` x `height`: the drawing buffer in pixels.
    WebGlRenderBackend(int width, int height);
    ~WebGlRenderBackend() override;
    WebGlRenderBackend(const WebGlRenderBackend&) = delete;
    WebGlRenderBackend& operator=(const WebGlRenderBackend&) = delete;

    // False (logged) when the shaders could not be made; nothing is drawn then.
    bool isReady() const { return program_ != 0; }
    void setSize(int width, int height);

    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void beginFrame(const engine::Color4B& clearColor) override;
    void drawTriangles(engine::Texture* texture, const engine::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void pushClip(int x, int y, int w, int h) override;
    void popClip() override;
    void endFrame() override;
    void releaseTexture(engine::Texture* texture) override;

  private:
    struct Clip {
        int x, y, w, h;
    };
    GLuint prepare(engine::Texture* texture);
    void applyClip();

    int width_, height_;
    GLuint program_ = 0;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    GLint viewSizeUniform_ = -1;
    std::vector<engine::Texture*> textures_;
    std::vector<Clip> clips_;
    std::vector<uint16_t> indexScratch_;
};

}  // namespace web
