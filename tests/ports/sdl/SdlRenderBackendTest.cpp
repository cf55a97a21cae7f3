/*
 * Draws small scenes through the SDL backend into a display and reads single pixels back to
 * compare them with colours worked out by hand. Most tests fill the fixture's scene and call
 * render(), while the clip test drives a DrawContext directly. `at` is used with the same
 * coordinates as node positions, and `pixel` takes window pixels with y down. The texture tests
 * instead follow the backend's count of copies and the owner and handle kept on the texture
 * itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FixtureAssets.h"
#include "RenderFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TransitionFade.h"

using namespace engine;
using desktoptest::Rgba;

namespace {

class SdlRenderBackendTest : public desktoptest::RenderFixture {
  protected:
    // Answers null when the texture could not be made, so callers assert on the sprite before
    // using it.
    RefPtr<Sprite> solidSprite(int w, int h, const Rgba& colour) {
        RefPtr<Texture> texture = solidTexture(w, h, colour);
        if (!texture) return nullptr;
        return Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture).get());
    }
};

// Alpha is not compared. The default tolerance of 2 leaves room for rounding in the blend.
void expectNear(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(SdlRenderBackendTest, TintMultipliesAndOpacityBlendsStraightAlpha) {
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)).get());
    RefPtr<Sprite> sprite = solidSprite(40, 40, {255, 255, 255, 255});
    ASSERT_TRUE(sprite);
    sprite->setColor(Color3B(0, 0, 255));
    sprite->setOpacity(128);
    sprite->setPosition(100, 100);
    scene->addChild(sprite.get());
    // A half transparent texel under full opacity blends the same way.
    RefPtr<Sprite> glass = solidSprite(40, 40, {0, 255, 0, 64});
    ASSERT_TRUE(glass);
    glass->setPosition(200, 100);
    scene->addChild(glass.get());
    render();
    // The tint turns white into (0, 0, 255). Opacity 128 of 255 is about 0.502, so red keeps 200 *
    // 0.498 = 100 and blue gets 128.
    expectNear(at(100, 100), {100, 0, 128, 255});
    // Alpha 64 of 255 is about 0.251: red keeps 200 * 0.749 = 150 and green gets 64. Were the
    // colour taken as already multiplied by its alpha, green would stay at 255.
    expectNear(at(200, 100), {150, 64, 0, 255});
    expectNear(at(10, 10), {200, 0, 0, 255});
}

TEST_F(SdlRenderBackendTest, NestedRotatedAndStretchedQuadsLandOnTheirExactCorners) {
    // A parent rotated and stretched one way holds a child rotated and stretched another: the
    // drawn shape is a general parallelogram, which only exact corner transforms get right.
    RefPtr<Node> parent = Node::create();
    parent->setPosition(160, 240);
    parent->setRotation(35.f);
    parent->setScale(2.f, 0.6f);
    scene->addChild(parent.get());
    RefPtr<LayerColor> child = LayerColor::create(Color4B(255, 255, 255, 255), 50, 80);
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, -20);
    child->setRotation(-60.f);
    child->setScale(0.7f, 1.4f);
    parent->addChild(child.get());
    render();

    // Works backwards from the picture: sampled pixels are mapped into the child's own space,
    // where the parallelogram is again an upright 50 x 80 rectangle and the inside test is four
    // comparisons.
    Affine toChild = child->getWorldToNodeTransform();
    const Size& size = child->getContentSize();
    int inside = 0, outside = 0;
    for (int y = 4; y < kHeight; y += 6) {
        for (int x = 4; x < kWidth; x += 6) {
            // The half pixel aims at the pixel's centre, and y is flipped because rows count down
            // while the world counts up: row 4 of 480 has its centre at 475.5.
            Vec2 local = toChild.apply(
                Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(kHeight - y) - 0.5f));
            // Points within a pixel and a half of an edge may go either way.
            const float margin = 1.5f;
            bool clearlyIn = local.x > margin && local.x < size.width - margin &&
                             local.y > margin && local.y < size.height - margin;
            bool clearlyOut = local.x < -margin || local.x > size.width + margin ||
                              local.y < -margin || local.y > size.height + margin;
            if (!clearlyIn && !clearlyOut) continue;
            Rgba p = pixel(x, y);
            if (clearlyIn) {
                ++inside;
                EXPECT_EQ(p.r, 255) << "at " << x << "," << y;
            } else {
                ++outside;
                EXPECT_EQ(p.r, 0) << "at " << x << "," << y;
            }
        }
    }
    // Guards against a loop that checked nothing. The child covers about 50 * 80 * 0.7 * 1.4 * 2 *
    // 0.6 = 4704 pixels, and one pixel in 36 is sampled, so about 130 samples fall on it before
    // the margin is taken off.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 1000);
}

TEST_F(SdlRenderBackendTest, NestedClipsIntersectAndPopBack) {
    // Through the draw context, which keeps the nested clips; window pixels, y down.
    DrawContext context(*backend);
    const Affine pixels = Affine::identity();
    const Rect window(0, 0, 320, 480);
    context.beginFrame(Color4B(0, 0, 0, 255));
    context.pushClip(pixels, Rect(10, 10, 100, 100));
    context.pushClip(pixels, Rect(60, 60, 100, 100));
    context.fillRect(pixels, window, Color4B(255, 255, 255, 255));  // only 60..110 square
    // An empty intersection must still reject everything. If it were taken for no clip at all, the
    // next fill would turn (205, 205) white.
    context.pushClip(pixels, Rect(200, 200, 10, 10));               // no overlap: draws nothing
    context.fillRect(pixels, window, Color4B(255, 255, 255, 255));
    // Two pops drop the empty clip and the 60..160 one, which must bring back the outer 10..110
    // clip and not an unclipped window.
    context.popClip();
    context.popClip();
    context.pushClip(pixels, Rect(0, 0, 30, 30));  // inside the outer clip only: 10..30
    context.fillRect(pixels, window, Color4B(255, 0, 0, 255));
    context.popClip();
    context.popClip();
    context.endFrame();
    // SDL can batch draw calls, so the queued ones are sent to the target before pixels are read.
    SDL_RenderFlush(display->getRenderer());

    expectNear(pixel(80, 80), {255, 255, 255, 255});
    // Pixel 109 is the last one inside the 60..110 square and 111 lies just past it, so a clip
    // wrong by a few pixels shows up here.
    expectNear(pixel(109, 109), {255, 255, 255, 255});
    expectNear(pixel(111, 80), {0, 0, 0, 255});
    expectNear(pixel(50, 50), {0, 0, 0, 255});
    expectNear(pixel(205, 205), {0, 0, 0, 255});
    expectNear(pixel(20, 20), {255, 0, 0, 255});
    expectNear(pixel(5, 5), {0, 0, 0, 255});
    expectNear(pixel(35, 20), {0, 0, 0, 255});
}

TEST_F(SdlRenderBackendTest, TexturesAreCopiedOnceAndReleasedWithTheirOwner) {
    RefPtr<Sprite> a = solidSprite(8, 8, {255, 0, 0, 255});
    RefPtr<Sprite> b = solidSprite(8, 8, {0, 255, 0, 255});
    ASSERT_TRUE(a && b);
    b->setPosition(50, 50);
    scene->addChild(a.get());
    scene->addChild(b.get());
    render();
    // The second frame must reuse the copies of the first: the count stays at 2 instead of growing
    // to 4.
    render();
    EXPECT_EQ(backend->getTextureCount(), 2u);
    Texture* textureOfA = a->getSpriteFrame()->getTexture();
    EXPECT_EQ(textureOfA->backendOwner, backend.get());
    EXPECT_NE(textureOfA->backendHandle, nullptr);

    // The sprite and its texture go: the backend forgets the copy.
    a->removeFromParent();
    // Both references have to go, the scene's and this one, before the sprite can free its
    // texture. `textureOfA` is a plain pointer and must not be used from here on.
    a = nullptr;
    EXPECT_EQ(backend->getTextureCount(), 1u);

    // The backend goes first: the texture is left without a copy and a new backend makes one.
    Texture* textureOfB = b->getSpriteFrame()->getTexture();
    // `b` keeps its texture alive across this, so the fields can be read afterwards. A handle left
    // behind would point at a copy that went with the old backend.
    backend.reset();
    EXPECT_EQ(textureOfB->backendOwner, nullptr);
    EXPECT_EQ(textureOfB->backendHandle, nullptr);
    backend = std::make_unique<desktop::SdlRenderBackend>(display->getRenderer());
    render();
    EXPECT_EQ(backend->getTextureCount(), 1u);
    expectNear(at(50, 50), {0, 255, 0, 255});
}

TEST_F(SdlRenderBackendTest, ASecondBackendTakesTheTextureOver) {
    RefPtr<Sprite> sprite = solidSprite(8, 8, {0, 0, 255, 255});
    ASSERT_TRUE(sprite);
    sprite->setPosition(20, 20);
    scene->addChild(sprite.get());
    render();
    std::string error;
    auto otherDisplay = desktop::DesktopDisplay::openOffscreen(kWidth, kHeight, error);
    ASSERT_TRUE(otherDisplay) << error;
    // Declared after its display and so destroyed before it, while the renderer it draws with
    // still exists.
    desktop::SdlRenderBackend other(otherDisplay->getRenderer());
    // A texture has room for one owner and one handle, so drawing it with another backend has to
    // move it: the first backend's count drops to 0 as the second's rises to 1.
    Director::getInstance().drawFrame(other);
    EXPECT_EQ(backend->getTextureCount(), 0u);
    EXPECT_EQ(other.getTextureCount(), 1u);
    EXPECT_EQ(sprite->getSpriteFrame()->getTexture()->backendOwner, &other);
    // Back again, while the other one is still alive.
    render();
    EXPECT_EQ(other.getTextureCount(), 0u);
    expectNear(at(20, 20), {0, 0, 255, 255});
}

TEST_F(SdlRenderBackendTest, ALabelsOldTextTextureIsReleasedWhenItsTextChanges) {
    const std::string& assets = desktoptest::fixtureAssetDir();
    ASSERT_FALSE(assets.empty());
    FileUtils::getInstance().setAssetRoot(assets);
    FileUtils::getInstance().setSearchPaths({"fonts"});
    RefPtr<Label> label = Label::createWithTTF("one", desktoptest::kTestFont, 24);
    ASSERT_TRUE(label);
    label->setPosition(160, 240);
    scene->addChild(label.get());
    render();
    EXPECT_EQ(backend->getTextureCount(), 1u);
    // Five new strings need five new text textures. If the old copies were kept, the count would
    // end at 6.
    for (int i = 0; i < 5; ++i) {
        label->setString("text " + std::to_string(i));
        render();
    }
    EXPECT_EQ(backend->getTextureCount(), 1u);
}

TEST_F(SdlRenderBackendTest, AFadeCoversTheScreenHalfWayThroughEachHalf) {
    RefPtr<Scene> white = Scene::create();
    white->addChild(LayerColor::create(Color4B(255, 255, 255, 255)).get());
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)).get());
    // One second is 60 steps here, half to cover the old scene and half to uncover the new one.
    // Both scenes are plain white, so the grey level read back depends on the black cover alone.
    Director::getInstance().replaceScene(white.get(), 1.f);
    // A quarter of the way: the old scene under black at half opacity.
    step(15);
    render();
    expectNear(at(160, 240), {128, 128, 128, 255}, 4);
    // The middle: all black.
    step(15);
    render();
    expectNear(at(160, 240), {0, 0, 0, 255}, 4);
    // Three quarters: the new scene half uncovered; then the new scene alone.
    step(15);
    render();
    expectNear(at(160, 240), {128, 128, 128, 255}, 4);
    // This makes 65 steps in all, five more than the fade needs, so the new scene must by now be
    // the running one.
    step(20);
    render();
    expectNear(at(160, 240), {255, 255, 255, 255});
    EXPECT_EQ(Director::getInstance().getRunningScene(), white.get());
}

}  // namespace
