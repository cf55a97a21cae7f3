/*
 * Turns batches of triangles into OpenGL ES 2 draws with one shader program. The constructor
 * builds the program, the two buffers and a white texture; beginFrame() then binds them and
 * describes the vertex layout, and drawTriangles() relies on that state, so draws belong between
 * beginFrame() and endFrame(). Textures are uploaded when first drawn, and the GL name, version
 * and owner are written into the engine's Texture, which ties each one to a single backend. If the
 * program cannot be made, frames are still cleared but nothing is drawn.
 */
#include "ports/gles2/Gles2RenderBackend.h"

#include <algorithm>
#include <cstddef>

#include "engine/Log.h"

namespace engine {
namespace {

// Window pixels (y down) to clip space; the colour arrives as normalised bytes.
constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec4 color;
attribute vec2 uv;
uniform vec2 viewSize;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = vec4(position.x / viewSize.x * 2.0 - 1.0, 1.0 - position.y / viewSize.y * 2.0,
                       0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
varying vec4 vColor;
varying vec2 vUv;
uniform sampler2D image;
void main() {
    gl_FragColor = texture2D(image, vUv) * vColor;
}
)";

// Fixed attribute numbers, shared by the bindings made before linking and the vertex pointers set
// in beginFrame().
enum Attribute : GLuint { kPosition = 0, kColor = 1, kUv = 2 };

// Returns 0 after logging when the source does not compile, so the constructor can test the result
// like any GL name. The log text is cut to fit the 512 bytes, end mark included.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof(text), nullptr, text);
        log("Gles2RenderBackend: a shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The GL name is kept in the pointer field itself, not in memory it points to; a null pointer
// reads as 0, meaning no GL texture.
GLuint handleOf(const Texture* texture) {
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(texture->backendHandle));
}

}  // namespace

Gles2RenderBackend::Gles2RenderBackend(int width, int height) : width_(width), height_(height) {
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex && fragment) {
        program_ = glCreateProgram();
        glAttachShader(program_, vertex);
        glAttachShader(program_, fragment);
        // Attribute locations take effect at linking, so they must be bound before glLinkProgram.
        glBindAttribLocation(program_, kPosition, "position");
        glBindAttribLocation(program_, kColor, "color");
        glBindAttribLocation(program_, kUv, "uv");
        glLinkProgram(program_);
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            log("Gles2RenderBackend: the shaders do not link");
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // A shader attached to a program is only marked here and goes with the program. This also
    // frees the one that compiled when the other did not.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    // The buffer and texture names stay 0 here, which the destructor's tests rely on.
    if (!program_) return;
    glUseProgram(program_);
    viewSizeUniform_ = glGetUniformLocation(program_, "viewSize");
    // A uniform is set on the program in use, hence glUseProgram first. The sampler reads texture
    // unit 0, the unit beginFrame() makes active.
    glUniform1i(glGetUniformLocation(program_, "image"), 0);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Plain colour samples a white pixel, so one shader draws everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The list holds plain pointers, so a Texture must pass through releaseTexture() before it is
// destroyed, or this loop would touch freed memory. Clearing the three fields lets another backend
// take the textures that live on.
Gles2RenderBackend::~Gles2RenderBackend() {
    for (Texture* texture : textures_) {
        GLuint handle = handleOf(texture);
        if (handle) glDeleteTextures(1, &handle);
        texture->backendHandle = nullptr;
        texture->backendOwner = nullptr;
        texture->backendVersion = 0;
    }
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
}

// Takes effect at the next beginFrame(), which sets the viewport and the shader's view size;
// setClip() uses the new height at once.
void Gles2RenderBackend::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void Gles2RenderBackend::beginFrame(const Color4B& clearColor) {
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor, so a clip left on would keep part of the old frame.
    setClip(nullptr);
    glClearColor(clearColor.r / 255.f, clearColor.g / 255.f, clearColor.b / 255.f,
                 clearColor.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!program_) return;
    glUseProgram(program_);
    glUniform2f(viewSizeUniform_, static_cast<float>(width_), static_cast<float>(height_));
    // For the alpha factors below: a half-transparent colour over an opaque pixel leaves 0.5 + 1 x
    // 0.5 = 1, where the colour's factors would leave 0.5 x 0.5 + 1 x 0.5 = 0.75.
    glEnable(GL_BLEND);
    // Straight alpha; the framebuffer's own alpha gathers as "over", so a page shows no holes.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kUv);
    // The pointers remember the buffer bound now and offsets into it, so each draw can refill that
    // buffer without setting them again. A change to the layout of Vertex has to keep these types
    // and counts true.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

void Gles2RenderBackend::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount) {
    if (!program_ || !vertices || vertexCount <= 0 || indexCount <= 0) return;
    if (clipIsEmpty_) return;
    // OpenGL ES 2 (and WebGL 1) index with 16 bits.
    if (vertexCount > 65536) {
        log("Gles2RenderBackend: %d vertices in one draw are more than it indexes", vertexCount);
        return;
    }
    GLuint handle = whiteTexture_;
    if (texture) {
        handle = prepare(texture);
        if (!handle) return;
    }
    indexScratch_.resize(static_cast<size_t>(indexCount));
    for (int i = 0; i < indexCount; ++i) {
        // One index out of range drops the whole draw, before anything is sent to GL. With at most
        // 65536 vertices the largest index is 65535, which just fits 16 bits.
        if (indices[i] < 0 || indices[i] >= vertexCount) return;
        indexScratch_[static_cast<size_t>(i)] = static_cast<uint16_t>(indices[i]);
    }
    glBindTexture(GL_TEXTURE_2D, handle);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex)) * vertexCount, vertices,
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t)) * indexCount,
                 indexScratch_.data(), GL_STREAM_DRAW);
    // With an index buffer bound, the last argument is an offset into it: null means from its
    // start.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

// Returns the GL texture holding the current pixels, or 0 when there is none, in which case
// drawTriangles() skips the draw. Claiming a texture from another backend first makes that one
// delete its copy.
GLuint Gles2RenderBackend::prepare(Texture* texture) {
    if (texture->backendOwner != this) {
        // One backend holds a copy at a time.
        if (texture->backendOwner) texture->backendOwner->releaseTexture(texture);
        texture->backendOwner = this;
        texture->backendHandle = nullptr;
        texture->backendVersion = 0;
        textures_.push_back(texture);
    }
    // An unchanged version gives the stored name, which is 0 if the upload of that version failed.
    if (texture->backendVersion == texture->getVersion()) return handleOf(texture);
    // A failed upload is not retried until the pixels change.
    texture->backendVersion = texture->getVersion();
    GLuint handle = handleOf(texture);
    const uint8_t* pixels = texture->getPixels();
    if (!pixels) {
        if (handle) glDeleteTextures(1, &handle);
        texture->backendHandle = nullptr;
        return 0;
    }
    // An existing name is kept when the pixels change; glTexImage2D replaces its contents, even
    // with another size.
    if (!handle) {
        glGenTextures(1, &handle);
        texture->backendHandle = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
    }
    glBindTexture(GL_TEXTURE_2D, handle);
    // Any size: no mipmaps and clamped edges, as OpenGL ES 2 allows for sizes not a power of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        log("Gles2RenderBackend: cannot make a %dx%d texture for \"%s\"", texture->getPixelsWide(),
            texture->getPixelsHigh(), texture->getPath().c_str());
        glDeleteTextures(1, &handle);
        texture->backendHandle = nullptr;
        return 0;
    }
    return handle;
}

void Gles2RenderBackend::setClip(const PixelRect* clip) {
    // Remembered so that drawTriangles() can leave early while the clip is empty.
    clipIsEmpty_ = clip && clip->isEmpty();
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The clip's bottom edge becomes the start row: with a height of 720, y 100 and h 50 give 720
    // - 100 - 50 = 570. Negative sizes are raised to 0, as glScissor refuses them.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(clip->x, height_ - clip->y - clip->h, std::max(0, clip->w), std::max(0, clip->h));
}

void Gles2RenderBackend::endFrame() {
    setClip(nullptr);
}

// Does nothing for null or for a texture another backend owns, so it cannot delete a GL name that
// is not its own.
void Gles2RenderBackend::releaseTexture(Texture* texture) {
    if (!texture || texture->backendOwner != this) return;
    GLuint handle = handleOf(texture);
    if (handle) glDeleteTextures(1, &handle);
    texture->backendHandle = nullptr;
    texture->backendOwner = nullptr;
    texture->backendVersion = 0;
    // The order of the list has no meaning, so the last entry fills the gap instead of shifting
    // the rest.
    auto it = std::find(textures_.begin(), textures_.end(), texture);
    if (it != textures_.end()) {
        *it = textures_.back();
        textures_.pop_back();
    }
}

}  // namespace engine
