// The draw context keeps the nested clips; a backend is only told the rectangle in force. A wrong
// intersection or a pop to the wrong rectangle shows a scrolled list over the screen around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace {

using engine::Affine;
using engine::DrawContext;
using engine::PixelRect;
using engine::Rect;

// Keeps every clip it is told, "none" for a lifted one.
class ClipRecorder : public engine::NullRenderBackend {
  public:
    ClipRecorder() : NullRenderBackend(320, 480) {}
    void setClip(const PixelRect* clip) override {
        applied.push_back(clip ? std::to_string(clip->x) + "," + std::to_string(clip->y) + " " +
                                     std::to_string(clip->w) + "x" + std::to_string(clip->h)
                               : "none");
    }
    std::vector<std::string> applied;
};

struct Step {
    enum Kind { kPush, kPop } kind;
    Rect rect;
    const char* applied;  // what the backend is told; null: nothing
};

TEST(DrawContextClipTest, NestedClipsIntersectAndPopBackToTheOneBefore) {
    const Affine pixels = Affine::identity();
    const std::vector<Step> steps = {
        {Step::kPush, Rect(10, 10, 100, 100), "10,10 100x100"},
        {Step::kPush, Rect(60, 40, 100, 30), "60,40 50x30"},
        {Step::kPush, Rect(200, 200, 10, 10), "200,200 0x0"},  // no overlap: lets nothing through
        {Step::kPop, Rect(), "60,40 50x30"},
        {Step::kPush, Rect(0, 0, 70, 50), "60,40 10x10"},
        {Step::kPop, Rect(), "60,40 50x30"},
        {Step::kPop, Rect(), "10,10 100x100"},
        {Step::kPop, Rect(), "none"},
        {Step::kPop, Rect(), nullptr},  // a pop without a push
        {Step::kPush, Rect(5, 6, 7, 8), "5,6 7x8"},
    };
    ClipRecorder backend;
    DrawContext context(backend);
    context.beginFrame(engine::Color4B(0, 0, 0, 255));
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        backend.applied.clear();
        if (step.kind == Step::kPush)
            context.pushClip(pixels, step.rect);
        else
            context.popClip();
        if (step.applied) {
            ASSERT_EQ(backend.applied.size(), 1u) << "step " << i;
            EXPECT_EQ(backend.applied[0], step.applied) << "step " << i;
        } else {
            EXPECT_TRUE(backend.applied.empty()) << "step " << i;
        }
    }
}

TEST(DrawContextClipTest, ANodeRectangleClipsToTheWholePixelsItTouches) {
    // The director's root: twice the design size, y up.
    Affine root;
    root.a = 2.f;
    root.d = -2.f;
    root.ty = 480.f;
    ClipRecorder backend;
    DrawContext context(backend);
    context.pushClip(root, Rect(0.3f, 0.2f, 10.f, 10.f));
    ASSERT_EQ(backend.applied.size(), 1u);
    // x 0.6 .. 20.6 and y 459.6 .. 479.6, widened to whole pixels.
    EXPECT_EQ(backend.applied[0], "0,459 21x21");
}

TEST(DrawContextClipTest, ANewFrameForgetsTheClipsLeftPushed) {
    ClipRecorder backend;
    DrawContext context(backend);
    const Affine pixels = Affine::identity();
    context.beginFrame(engine::Color4B(0, 0, 0, 255));
    context.pushClip(pixels, Rect(0, 0, 10, 10));
    context.beginFrame(engine::Color4B(0, 0, 0, 255));
    EXPECT_TRUE(context.clips().empty());
    backend.applied.clear();
    context.pushClip(pixels, Rect(50, 50, 10, 10));
    ASSERT_EQ(backend.applied.size(), 1u);
    EXPECT_EQ(backend.applied[0], "50,50 10x10");
}

}  // namespace
