// Keeps triangles within what SDL's software rasterizer can draw.
//
// That rasterizer works in 32-bit integers on half-pixel positions: it takes twice a triangle's
// area, edge functions at the corners of the box it fills, and, for a textured triangle, a texel
// coordinate times that area. A large enough triangle (a picture drawn across a 3000 x 3000
// screen, or a sprite scaled far past the screen) overflows them, and the wrapped texel
// coordinate reads outside the texture: a crash or garbage. Such a triangle is cut here into a
// grid of smaller ones with interpolated positions, colours and texture coordinates, and the
// pieces that miss the screen are dropped. The grid is the same for every triangle of a draw, and
// a point on an edge is computed alike from both sides, so neighbours share exact corners and no
// seam opens.
#pragma once

#include <vector>

#include "engine/Renderer.h"

namespace desktop {

struct RasterTarget {
    int width = 0, height = 0;                // output pixels
    int textureWidth = 0, textureHeight = 0;  // texels; 0 for an untextured draw
};

// False when every triangle is safe as it is (the usual case; `outVertices` and `outIndices` are
// left alone). True when the triangles had to be cut: draw `outVertices` and `outIndices`
// instead (possibly empty, when nothing lies on the screen). Pieces that still cannot be drawn
// safely at the finest grid are left out and counted in `dropped`.
bool splitForSoftwareRaster(const engine::Vertex* vertices, const int* indices, int indexCount,
                            const RasterTarget& target, std::vector<engine::Vertex>& outVertices,
                            std::vector<int>& outIndices, int& dropped);

}  // namespace desktop
