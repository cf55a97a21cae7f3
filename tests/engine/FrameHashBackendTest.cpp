// The hash backend stands for the pixels when an arm64 run is compared with this machine's: a
// frame drawn again must hash the same, and any one thing drawn otherwise must not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/FrameHashBackend.h"

namespace {

using engine::Color4B;
using engine::FrameHashBackend;
using engine::RefPtr;
using engine::Texture;
using engine::Vertex;

// Holds everything hashOf feeds to the backend, so a test can alter one field and leave the rest
// alike.
struct Frame {
    Color4B clear{10, 20, 30, 255};
    bool textured = true;
    // Two by two texels of four bytes each, 16 bytes in all, every one 200.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(2 * 2 * 4, 200);
    std::vector<Vertex> vertices = std::vector<Vertex>(3);
    std::vector<int> indices = {0, 1, 2};
    bool clipped = false;
    // Has no effect until clipped is set; a test that varies the rectangle has to set both.
    engine::PixelRect clip{1, 2, 3, 4};
};

// Builds a new backend and a new texture on each call, so equal frames must hash alike even though
// the texture is a different object.
uint64_t hashOf(const Frame& frame) {
    FrameHashBackend backend(360, 640);
    RefPtr<Texture> texture = Texture::createFromPixels(2, 2, frame.pixels);
    backend.beginFrame(frame.clear);
    if (frame.clipped) backend.setClip(&frame.clip);
    backend.drawTriangles(frame.textured ? texture.get() : nullptr, frame.vertices.data(),
                          static_cast<int>(frame.vertices.size()), frame.indices.data(),
                          static_cast<int>(frame.indices.size()));
    // The clip is set before the triangles and lifted before the frame ends, so it covers just
    // this one draw.
    if (frame.clipped) backend.setClip(nullptr);
    backend.endFrame();
    return backend.frameHash();
}

Frame base() {
    Frame frame;
    frame.vertices[1].x = 100.f;
    frame.vertices[2].y = 50.f;
    for (Vertex& v : frame.vertices) v.color = Color4B(255, 255, 255, 255);
    return frame;
}

TEST(FrameHashBackendTest, EveryChangeOfWhatIsDrawnMovesTheHash) {
    const uint64_t same = hashOf(base());
    // Repeatability comes first: without it the inequalities below would prove nothing.
    ASSERT_EQ(hashOf(base()), same);
    const std::vector<std::pair<const char*, std::function<void(Frame&)>>> changes = {
        {"clear colour", [](Frame& f) { f.clear.b = 31; }},
        {"a position by one ulp",
         [](Frame& f) { f.vertices[1].x = std::nextafter(f.vertices[1].x, 200.f); }},
        {"a vertex alpha", [](Frame& f) { f.vertices[2].color.a = 254; }},
        {"a texture coordinate", [](Frame& f) { f.vertices[0].v = 0.5f; }},
        {"the index order",
         [](Frame& f) {
             // The same three corners in the opposite winding, so the indices themselves must
             // count and not just the set of vertices used.
             f.indices = {0, 2, 1};
         }},
        {"one texel", [](Frame& f) { f.pixels[5] = 201; }},
        {"no texture", [](Frame& f) { f.textured = false; }},
        {"a clip", [](Frame& f) { f.clipped = true; }},
    };
    for (const auto& change : changes) {
        // Each change starts from a fresh base, so the changes do not add up and a failure points
        // at one field.
        Frame frame = base();
        change.second(frame);
        EXPECT_NE(hashOf(frame), same) << change.first;
    }
    Frame clipped = base();
    clipped.clipped = true;
    // Both frames are clipped and differ only in a height of 5 against 4, which shows that the
    // rectangle's values are hashed and not merely the presence of a clip.
    Frame taller = clipped;
    taller.clip.h = 5;
    EXPECT_NE(hashOf(taller), hashOf(clipped)) << "the clip's height";
}

TEST(FrameHashBackendTest, TheRunHashFollowsEveryFrameInOrder) {
    auto run = [](std::vector<Color4B> clears) {
        FrameHashBackend backend(360, 640);
        for (const Color4B& clear : clears) {
            backend.beginFrame(clear);
            backend.endFrame();
        }
        // Empty frames count as well: a begin and an end without any drawing make one frame.
        EXPECT_EQ(backend.framesDrawn(), static_cast<long>(clears.size()));
        return backend.runHash();
    };
    const Color4B a(1, 2, 3, 4), b(5, 6, 7, 8);
    EXPECT_EQ(run({a, b}), run({a, b}));
    // Both runs hold the same two frames, so a hash that merely summed them would not notice the
    // swap.
    EXPECT_NE(run({a, b}), run({b, a}));
    // A repeated last frame must still move the hash, so runs of different length do not pass as
    // equal.
    EXPECT_NE(run({a, b}), run({a, b, b}));
}

}  // namespace
