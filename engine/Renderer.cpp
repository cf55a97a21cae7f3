/*
 * Turns node-space shapes into window-pixel triangles and passes them to the backend at once,
 * without batching. Quads and fans share one vertex buffer, refilled on each call, while clips
 * form a stack whose top is the one the backend holds.
 */
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderBackend::~RenderBackend() = default;

void DrawContext::drawQuad(Texture* texture, const Affine& nodeToWorld, const Vec2 corners[4],
                           const Vec2 uvs[4], const Color4B& color) {
    vertices_.resize(4);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = nodeToWorld.apply(corners[i]);
        vertices_[i] = Vertex{p.x, p.y, color, uvs[i].x, uvs[i].y};
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    static const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    backend_->drawTriangles(texture, vertices_.data(), 4, kQuadIndices, 6);
    ++quadsDrawn;
}

void DrawContext::fillRect(const Affine& nodeToWorld, const Rect& rect, const Color4B& color) {
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    // The coordinates stay zero because a null texture means plain colour.
    const Vec2 uvs[4] = {};
    drawQuad(nullptr, nodeToWorld, corners, uvs, color);
}

void DrawContext::drawFan(Texture* texture, const Affine& nodeToWorld, const Vec2* points,
                          const Vec2* uvs, int count, const Color4B& color) {
    if (count < 3) return;
    vertices_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vec2 p = nodeToWorld.apply(points[i]);
        vertices_[static_cast<size_t>(i)] = Vertex{p.x, p.y, color, uvs[i].x, uvs[i].y};
    }
    indices_.clear();
    // Five points give (0,1,2), (0,2,3) and (0,3,4), so a fan has count - 2 triangles.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    backend_->drawTriangles(texture, vertices_.data(), count, indices_.data(),
                            static_cast<int>(indices_.size()));
    // A fan counts as one, however many triangles it has.
    ++quadsDrawn;
}

void DrawContext::beginFrame(const Color4B& clearColor) {
    clips_.clear();
    backend_->beginFrame(clearColor);
}

void DrawContext::endFrame() {
    backend_->endFrame();
}

void DrawContext::pushClip(const Affine& nodeToWorld, const Rect& rect) {
    Rect box = transformRect(rect, nodeToWorld);
    // Rounds outwards to keep partly covered pixels: 10.2 to 19.5 becomes 10 to 20.
    int left = static_cast<int>(std::floor(box.getMinX()));
    int top = static_cast<int>(std::floor(box.getMinY()));
    int right = static_cast<int>(std::ceil(box.getMaxX()));
    int bottom = static_cast<int>(std::ceil(box.getMaxY()));
    if (!clips_.empty()) {
        const PixelRect& outer = clips_.back();
        left = std::max(left, outer.x);
        top = std::max(top, outer.y);
        right = std::min(right, outer.x + outer.w);
        bottom = std::min(bottom, outer.y + outer.h);
    }
    // Clips that do not meet, say left 50 and right 40, get width 0 rather than -10. The empty
    // clip is still pushed so that each popClip matches its push.
    clips_.push_back(PixelRect{left, top, std::max(0, right - left), std::max(0, bottom - top)});
    // Points into clips_, whose storage a later push may move.
    backend_->setClip(&clips_.back());
}

void DrawContext::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    backend_->setClip(clips_.empty() ? nullptr : &clips_.back());
}

}  // namespace engine
