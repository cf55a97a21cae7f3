/*
 * Folds a stream of render calls into FNV-1a values at three levels: a texture's, cached in
 * textures_; the frame's, restarted by beginFrame and extended by draws and clips; and the run's,
 * extended in endFrame. Each step feeds on the value before it, so the order of calls counts as
 * much as their contents. A texture is claimed through its backendOwner when first hashed, and
 * releaseTexture or the destructor gives it up again.
 */
#include "engine/FrameHashBackend.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr int kClipSet = 1;
constexpr int kClipLifted = 2;

uint64_t fnv(uint64_t hash, const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * kFnvPrime;
    return hash;
}

// Field by field, so padding never enters the hash.
uint64_t mixVertex(uint64_t hash, const Vertex& v) {
    const float numbers[4] = {v.x, v.y, v.u, v.v};
    const unsigned char color[4] = {v.color.r, v.color.g, v.color.b, v.color.a};
    hash = fnv(hash, numbers, sizeof numbers);
    return fnv(hash, color, sizeof color);
}

}  // namespace

// The map holds bare pointers, so a texture must be released before it is destroyed; those still
// listed here are disowned lest they point at a dead backend.
FrameHashBackend::~FrameHashBackend() {
    for (auto& entry : textures_) {
        entry.first->backendOwner = nullptr;
        entry.first->backendVersion = 0;
    }
}

void FrameHashBackend::mix(const void* bytes, size_t size) {
    frame_ = fnv(frame_, bytes, size);
}

void FrameHashBackend::beginFrame(const Color4B& clearColor) {
    frame_ = kFnvOffset;
    const unsigned char color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    const int size[2] = {width_, height_};
    mix(size, sizeof size);
    mix(color, sizeof color);
}

uint64_t FrameHashBackend::hashOf(Texture* texture) {
    if (texture->backendOwner != this) {
        // The former owner lets go before the claim, as releaseTexture ignores a texture whose
        // owner is someone else.
        if (texture->backendOwner) texture->backendOwner->releaseTexture(texture);
        texture->backendOwner = this;
        texture->backendVersion = 0;
    }
    TextureHash& known = textures_[texture];
    // A zero hash marks a fresh entry, whose default version 0 proves nothing.
    if (known.hash && known.version == texture->getVersion()) return known.hash;
    const int size[2] = {texture->getPixelsWide(), texture->getPixelsHigh()};
    uint64_t hash = fnv(kFnvOffset, size, sizeof size);
    if (const uint8_t* pixels = texture->getPixels())
        hash = fnv(hash, pixels, static_cast<size_t>(size[0]) * size[1] * 4);
    known.version = texture->getVersion();
    known.hash = hash;
    return hash;
}

void FrameHashBackend::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) {
    const uint64_t textureHash = texture ? hashOf(texture) : 0;
    mix(&textureHash, sizeof textureHash);
    if (!vertices || !indices) return;
    for (int i = 0; i < vertexCount; ++i) frame_ = mixVertex(frame_, vertices[i]);
    // A negative count must become 0 before it can wrap to a huge size.
    mix(indices, sizeof(int) * static_cast<size_t>(indexCount > 0 ? indexCount : 0));
}

// A clip set and a clip lifted are told apart by a leading word, so a lifted clip never hashes as
// some rectangle.
void FrameHashBackend::setClip(const PixelRect* clip) {
    if (clip) {
        const int rect[5] = {kClipSet, clip->x, clip->y, clip->w, clip->h};
        mix(rect, sizeof rect);
    } else {
        const int lifted = kClipLifted;
        mix(&lifted, sizeof lifted);
    }
}

void FrameHashBackend::endFrame() {
    // Zero means that no frame has ended yet, so the first one starts from the FNV offset.
    run_ = fnv(run_ ? run_ : kFnvOffset, &frame_, sizeof frame_);
    ++frames_;
}

void FrameHashBackend::releaseTexture(Texture* texture) {
    if (!texture || texture->backendOwner != this) return;
    texture->backendOwner = nullptr;
    texture->backendVersion = 0;
    textures_.erase(texture);
}

}  // namespace engine
