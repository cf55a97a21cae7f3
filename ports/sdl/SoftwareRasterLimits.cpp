#include "ports/sdl/SoftwareRasterLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace desktop {
namespace {

// Half of the rasterizer's int range, so its sums of these stay inside it.
constexpr int64_t kLimit = int64_t(1) << 30;
// Positions past this are not turned into ints at all (the float-to-int step itself would
// overflow); a piece that close to the screen is tiny.
constexpr double kMaxCoordinate = double(1 << 28);
// The finest grid tried: 512 x 512 pieces of a triangle at most.
constexpr int kMaxGrid = 512;

struct Fixed {
    int64_t x, y;
};

// A position as the rasterizer takes it: truncated to a pixel, then in half pixels.
Fixed fixedOf(const engine::Vertex& v) {
    return {static_cast<int64_t>(v.x) * 2, static_cast<int64_t>(v.y) * 2};
}

int64_t cross(const Fixed& a, const Fixed& b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool inRange(const engine::Vertex& v) {
    return std::fabs(v.x) < kMaxCoordinate && std::fabs(v.y) < kMaxCoordinate;
}

// Whether the rasterizer's integers stay in range for this triangle on this target.
bool isSafe(const engine::Vertex& va, const engine::Vertex& vb, const engine::Vertex& vc,
            const RasterTarget& target) {
    if (!inRange(va) || !inRange(vb) || !inRange(vc)) return false;
    const Fixed a = fixedOf(va), b = fixedOf(vb), c = fixedOf(vc);
    const int64_t area = std::llabs(cross(a, b, c.x, c.y));
    if (area == 0) return true;  // drawn as nothing
    if (area > kLimit) return false;
    // The box it fills, clipped to the target, in pixels.
    const int64_t left = std::max<int64_t>(0, std::min({a.x, b.x, c.x}) / 2);
    const int64_t top = std::max<int64_t>(0, std::min({a.y, b.y, c.y}) / 2);
    const int64_t right = std::min<int64_t>(target.width, std::max({a.x, b.x, c.x}) / 2);
    const int64_t bottom = std::min<int64_t>(target.height, std::max({a.y, b.y, c.y}) / 2);
    if (left > right || top > bottom) return true;  // off the target: nothing is filled
    // Edge functions are linear, so their largest values over the box are at its corners.
    for (int64_t px : {left * 2 + 1, right * 2 + 3})
        for (int64_t py : {top * 2 + 1, bottom * 2 + 3})
            if (std::llabs(cross(b, c, px, py)) > kLimit ||
                std::llabs(cross(c, a, px, py)) > kLimit ||
                std::llabs(cross(a, b, px, py)) > kLimit)
                return false;
    if (target.textureWidth <= 0) return true;
    int64_t texel = 0;
    for (const engine::Vertex* v : {&va, &vb, &vc}) {
        const float s = v->u * static_cast<float>(target.textureWidth);
        const float t = v->v * static_cast<float>(target.textureHeight);
        if (!(std::fabs(s) < kMaxCoordinate) || !(std::fabs(t) < kMaxCoordinate)) return false;
        texel = std::max<int64_t>(
            {texel, std::llabs(static_cast<int64_t>(s)), std::llabs(static_cast<int64_t>(t))});
    }
    return (texel + 1) * area <= kLimit;
}

bool missesTarget(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c,
                  const RasterTarget& target) {
    const float margin = 2.f;
    return std::max({a.x, b.x, c.x}) < -margin || std::max({a.y, b.y, c.y}) < -margin ||
           std::min({a.x, b.x, c.x}) > static_cast<float>(target.width) + margin ||
           std::min({a.y, b.y, c.y}) > static_cast<float>(target.height) + margin;
}

// The grid point with weights (wa, wb, wc) / grid. The sum is formed as ((wa A + wb B) + wc C):
// on an edge one weight is 0, adding an exact zero changes nothing and two terms add alike in
// either order, so both triangles along an edge get the same bits.
double mix(double a, double b, double c, int wa, int wb, int wc, int grid) {
    return (wa * a + wb * b + wc * c) / grid;
}

engine::Vertex latticePoint(const engine::Vertex& a, const engine::Vertex& b,
                            const engine::Vertex& c, int wa, int wb, int grid) {
    const int wc = grid - wa - wb;
    engine::Vertex v;
    v.x = static_cast<float>(mix(a.x, b.x, c.x, wa, wb, wc, grid));
    v.y = static_cast<float>(mix(a.y, b.y, c.y, wa, wb, wc, grid));
    v.u = static_cast<float>(mix(a.u, b.u, c.u, wa, wb, wc, grid));
    v.v = static_cast<float>(mix(a.v, b.v, c.v, wa, wb, wc, grid));
    auto channel = [&](uint8_t ca, uint8_t cb, uint8_t cc) {
        return static_cast<uint8_t>(std::lround(mix(ca, cb, cc, wa, wb, wc, grid)));
    };
    v.color = engine::Color4B(
        channel(a.color.r, b.color.r, c.color.r), channel(a.color.g, b.color.g, c.color.g),
        channel(a.color.b, b.color.b, c.color.b), channel(a.color.a, b.color.a, c.color.a));
    return v;
}

// Clipping keeps this much past the target's edges, so a rounding where two clipped triangles
// meet on a clip line falls outside the drawn pixels.
constexpr float kClipMargin = 8.f;

bool lessThan(const engine::Vertex& a, const engine::Vertex& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    if (a.u != b.u) return a.u < b.u;
    return a.v < b.v;
}

// Where edge pq crosses the line where the coordinate `axis` (0 x, 1 y) is `bound`. The ends are
// taken in one order whichever way round the edge is walked, so both triangles along the edge
// get the same point.
engine::Vertex crossing(const engine::Vertex& p, const engine::Vertex& q, int axis, float bound) {
    const bool swap = lessThan(q, p);
    const engine::Vertex& a = swap ? q : p;
    const engine::Vertex& b = swap ? p : q;
    const double from = axis == 0 ? a.x : a.y, to = axis == 0 ? b.x : b.y;
    const double t = (bound - from) / (to - from);
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    engine::Vertex v;
    v.x = axis == 0 ? bound : static_cast<float>(lerp(a.x, b.x));
    v.y = axis == 1 ? bound : static_cast<float>(lerp(a.y, b.y));
    v.u = static_cast<float>(lerp(a.u, b.u));
    v.v = static_cast<float>(lerp(a.v, b.v));
    auto channel = [&](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::clamp<long>(std::lround(lerp(x, y)), 0, 255));
    };
    v.color = engine::Color4B(channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
                              channel(a.color.b, b.color.b), channel(a.color.a, b.color.a));
    return v;
}

// The part of a triangle within the target and its margin, as a convex polygon (up to 7 points).
void clipToTarget(const engine::Vertex& a, const engine::Vertex& b, const engine::Vertex& c,
                  const RasterTarget& target, std::vector<engine::Vertex>& polygon,
                  std::vector<engine::Vertex>& scratch) {
    polygon.assign({a, b, c});
    struct Plane {
        int axis;
        float bound;
        bool keepBelow;
    };
    const Plane planes[4] = {{0, -kClipMargin, false},
                             {0, static_cast<float>(target.width) + kClipMargin, true},
                             {1, -kClipMargin, false},
                             {1, static_cast<float>(target.height) + kClipMargin, true}};
    for (const Plane& plane : planes) {
        scratch.clear();
        auto inside = [&](const engine::Vertex& v) {
            const float at = plane.axis == 0 ? v.x : v.y;
            return plane.keepBelow ? at <= plane.bound : at >= plane.bound;
        };
        for (size_t i = 0; i < polygon.size(); ++i) {
            const engine::Vertex& p = polygon[i];
            const engine::Vertex& q = polygon[(i + 1) % polygon.size()];
            if (inside(p)) scratch.push_back(p);
            if (inside(p) != inside(q)) scratch.push_back(crossing(p, q, plane.axis, plane.bound));
        }
        polygon.swap(scratch);
        if (polygon.size() < 3) {
            polygon.clear();
            return;
        }
    }
}

// Cuts every triangle into grid x grid pieces; false when a piece on the target is still unsafe
// (and `keepUnsafe` is off; with it on, such pieces are counted in `dropped` and left out).
bool cutAll(const engine::Vertex* vertices, const int* indices, int indexCount,
            const RasterTarget& target, int grid, bool keepUnsafe,
            std::vector<engine::Vertex>& outVertices, std::vector<int>& outIndices, int& dropped) {
    outVertices.clear();
    outIndices.clear();
    dropped = 0;
    auto emit = [&](const engine::Vertex& p, const engine::Vertex& q, const engine::Vertex& r) {
        if (missesTarget(p, q, r, target)) return true;
        if (!isSafe(p, q, r, target)) {
            if (!keepUnsafe) return false;
            ++dropped;
            return true;
        }
        for (const engine::Vertex* v : {&p, &q, &r}) {
            outIndices.push_back(static_cast<int>(outVertices.size()));
            outVertices.push_back(*v);
        }
        return true;
    };
    // Each triangle is clipped to the target first, so no piece is larger than the screen, and
    // the clipped polygon is drawn as a fan from its first point.
    std::vector<engine::Vertex> polygon, scratch;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        clipToTarget(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]],
                     target, polygon, scratch);
        for (size_t f = 1; f + 1 < polygon.size(); ++f) {
            const engine::Vertex& a = polygon[0];
            const engine::Vertex& b = polygon[f];
            const engine::Vertex& c = polygon[f + 1];
            // Rows of the grid from corner C (wa + wb = 0) towards edge AB (wa + wb = grid).
            for (int i = 0; i < grid; ++i)
                for (int j = 0; i + j < grid; ++j) {
                    const engine::Vertex p = latticePoint(a, b, c, i, j, grid);
                    const engine::Vertex q = latticePoint(a, b, c, i + 1, j, grid);
                    const engine::Vertex r = latticePoint(a, b, c, i, j + 1, grid);
                    if (!emit(p, q, r)) return false;
                    if (i + j + 1 < grid && !emit(q, latticePoint(a, b, c, i + 1, j + 1, grid), r))
                        return false;
                }
        }
    }
    return true;
}

}  // namespace

bool splitForSoftwareRaster(const engine::Vertex* vertices, const int* indices, int indexCount,
                            const RasterTarget& target, std::vector<engine::Vertex>& outVertices,
                            std::vector<int>& outIndices, int& dropped) {
    dropped = 0;
    bool safe = true;
    for (int t = 0; safe && t + 2 < indexCount; t += 3)
        safe = isSafe(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]],
                      target);
    if (safe) return false;
    for (int grid = 1; grid < kMaxGrid; grid *= 2)
        if (cutAll(vertices, indices, indexCount, target, grid, false, outVertices, outIndices,
                   dropped))
            return true;
    cutAll(vertices, indices, indexCount, target, kMaxGrid, true, outVertices, outIndices, dropped);
    return true;
}

}  // namespace desktop
