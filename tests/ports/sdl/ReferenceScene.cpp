/*
 * Builds a fixed scene whose drawing can be compared pixel by pixel, so every position, angle and
 * percentage is a constant. prepareReferenceAssets has to run first: the nodes name their images
 * and fonts relative to the search paths, and the sheet frames by the names it loads.
 * buildReferenceScene then hands the root to one helper per kind of node, and each helper hangs
 * its nodes on it through place. A node that fails to build turns the result false without
 * stopping the rest, and a single failure makes the whole scene null.
 */
#include "ReferenceScene.h"

#include "FixtureAssets.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace desktoptest {
namespace {

// Adds `child` to `parent` at `position`; false when the child failed to build.
template <class T>
bool place(Node* parent, const RefPtr<T>& child, float x, float y, int z = 0) {
    // Callers pass the result of a create call straight in, so the null check here covers them
    // all. It comes before the first use of the child.
    if (!child) return false;
    child->setPosition(x, y);
    // The RefPtr of the caller is a local or a temporary, so from here on the parent has to keep
    // the child alive.
    parent->addChild(child.get(), z);
    return true;
}

bool addSprites(Node* root) {
    // Plain, rotated, tinted and half transparent, bottom-left anchored and stretched.
    bool ok = place(root, Sprite::create("checker.png"), 40, 520);
    RefPtr<Sprite> rotated = Sprite::create("checker.png");
    if (rotated) rotated->setRotation(30.f);
    // The call stands left of && so that it runs even when ok is already false. Written the other
    // way round, one missing image would keep the later nodes from being built and their errors
    // from showing.
    ok = place(root, rotated, 100, 520) && ok;
    RefPtr<Sprite> tinted = Sprite::create("checker.png");
    if (tinted) {
        tinted->setColor(Color3B(255, 160, 0));
        tinted->setOpacity(128);
    }
    ok = place(root, tinted, 160, 520) && ok;
    RefPtr<Sprite> anchored = Sprite::create("checker.png");
    if (anchored) {
        // With the anchor in the bottom-left corner, (200, 500) is that corner and the stretching
        // grows up and to the right from it.
        anchored->setAnchorPoint(Vec2(0.f, 0.f));
        anchored->setScale(1.5f, 0.75f);
        anchored->setFlippedX(true);
    }
    ok = place(root, anchored, 200, 500) && ok;

    // A rotated, unevenly scaled child of a rotated, unevenly scaled parent.
    RefPtr<Node> parent = Node::create();
    parent->setRotation(45.f);
    parent->setScale(2.f, 0.5f);
    // The parent joins the root before its own child is built. The child's position (10, 0) below
    // is in the parent's space, where the x scale of 2 makes it 20 points along the turned axis.
    ok = place(root, parent, 270, 440) && ok;
    RefPtr<Sprite> child = Sprite::create("checker.png");
    if (child) {
        child->setRotation(-30.f);
        child->setScale(0.5f, 1.5f);
    }
    ok = place(parent.get(), child, 10, 0) && ok;

    // Sheet frames: stored turned, and trimmed inside a grey box of the frame's full size.
    ok = place(root, Sprite::createWithSpriteFrameName("arrow.png"), 40, 440) && ok;
    RefPtr<LayerColor> frameBox = LayerColor::create(Color4B(120, 120, 120, 255), 32, 32);
    ok = place(root, frameBox, 84, 424) && ok;
    RefPtr<Sprite> trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    // The box has its bottom-left corner at (84, 424). Moving the sprite's anchor to its own
    // corner lets both use the same position, so the margin trimmed from the frame shows as grey.
    if (trimmed) trimmed->setAnchorPoint(Vec2(0.f, 0.f));
    ok = place(root, trimmed, 84, 424) && ok;
    RefPtr<Sprite> rotatedArrow = Sprite::createWithSpriteFrameName("arrow.png");
    if (rotatedArrow) rotatedArrow->setRotation(90.f);
    ok = place(root, rotatedArrow, 160, 440) && ok;
    return ok;
}

bool addLabels(Node* root) {
    RefPtr<Label> title = Label::createWithTTF("Twinestep 日本語", kTestFont, 20);
    if (title) title->setColor(Color3B(255, 240, 120));
    bool ok = place(root, title, 160, 380);
    // The two lines differ in width, which is what makes the centring visible. The turn is applied
    // to both as one block.
    RefPtr<Label> lines =
        Label::createWithTTF("左\nCentre 中央", kTestFont, 12, TextHAlignment::Center);
    if (lines) lines->setRotation(-10.f);
    ok = place(root, lines, 80, 340) && ok;
    // Right alignment puts the shorter 15 under the last digits of 2024.
    RefPtr<Label> digits = Label::createWithBMFont("digits.fnt", "2024\n15", TextHAlignment::Right);
    if (digits) {
        digits->setColor(Color3B(120, 255, 160));
        digits->setScale(0.8f);
    }
    ok = place(root, digits, 240, 335) && ok;
    return ok;
}

bool addProgress(Node* root) {
    RefPtr<Sprite> barImage = Sprite::create("gauge.png");
    // The timer is made from an existing sprite, so a missing image gives a null timer, which
    // place then reports as a failure.
    RefPtr<ProgressTimer> bar = barImage ? ProgressTimer::create(barImage.get()) : nullptr;
    if (bar) {
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(Vec2(0.f, 0.5f));
        // The change rate picks the axis that the percentage cuts: here the width follows it and
        // the height stays full. With the midpoint at x 0 the left 60 percent is shown.
        bar->setBarChangeRate(Vec2(1.f, 0.f));
        bar->setPercentage(60.f);
    }
    bool ok = place(root, bar, 110, 280);
    RefPtr<Sprite> dialImage = Sprite::create("checker.png");
    RefPtr<ProgressTimer> dial = dialImage ? ProgressTimer::create(dialImage.get()) : nullptr;
    if (dial) {
        dial->setType(ProgressTimer::Type::Radial);
        dial->setPercentage(70.f);
        dial->setScale(1.5f);
    }
    ok = place(root, dial, 250, 280) && ok;

    // Over sheet frames: a bar rising from the bottom of the turned arrow, and a sweep over the
    // trimmed frame (drawn only where its image is, inside a grey box of the full frame).
    RefPtr<Sprite> arrow = Sprite::createWithSpriteFrameName("arrow.png");
    RefPtr<ProgressTimer> rising = arrow ? ProgressTimer::create(arrow.get()) : nullptr;
    if (rising) {
        rising->setType(ProgressTimer::Type::Bar);
        rising->setMidpoint(Vec2(0.5f, 0.f));
        // The axes are swapped against the bar above: the height follows the percentage and, with
        // the midpoint at y 0, the lower half is shown.
        rising->setBarChangeRate(Vec2(0.f, 1.f));
        rising->setPercentage(50.f);
    }
    ok = place(root, rising, 60, 60) && ok;
    // The box has the size of the scaled sweep, 32 x 1.5 = 48. From (116, 36) its centre is 24
    // points further on each axis, at (140, 60), where the sweep is placed.
    RefPtr<LayerColor> box = LayerColor::create(Color4B(120, 120, 120, 255), 48, 48);
    ok = place(root, box, 116, 36) && ok;
    RefPtr<Sprite> block = Sprite::createWithSpriteFrameName("trimmed.png");
    RefPtr<ProgressTimer> sweep = block ? ProgressTimer::create(block.get()) : nullptr;
    if (sweep) {
        sweep->setType(ProgressTimer::Type::Radial);
        // The sweep turns around a point right of the middle, so an error in using the midpoint
        // changes the picture.
        sweep->setMidpoint(Vec2(0.75f, 0.5f));
        sweep->setPercentage(40.f);
        sweep->setScale(1.5f);
    }
    ok = place(root, sweep, 140, 60) && ok;
    return ok;
}

bool addScrollView(Node* root) {
    // A 200 x 80 viewport over taller content; everything outside the viewport is clipped.
    RefPtr<ScrollView> scroll = ScrollView::create(Size(200, 80));
    if (!scroll) return false;
    scroll->setDirection(ScrollView::Direction::Vertical);
    // The content is 160 points taller than the viewport. The offset of -60 set below moves it
    // down, so content heights 60 to 140 are in view: the sprites placed at 90 and 130 lie inside,
    // while those at 10 and 210 are far outside.
    scroll->setContentSize(Size(200, 240));
    Node* container = scroll->getContainer();
    bool ok = place(container, LayerColor::create(Color4B(70, 110, 160, 255), 200, 240), 0, 0);
    for (int i = 0; i < 6; ++i) {
        RefPtr<Sprite> s = Sprite::create("checker.png");
        if (s) s->setScale(1.2f);
        ok = place(container, s, 20.f + 32.f * static_cast<float>(i),
                   40.f * static_cast<float>(i) + 10.f) &&
             ok;
    }
    scroll->setContentOffset(Vec2(0, -60));
    // The frame shows where the viewport is; drawn under the scroll view.
    ok = place(root, LayerColor::create(Color4B(255, 255, 255, 255), 208, 88), 56, 126, -1) && ok;
    // The viewport is 200 x 80 at (60, 130) and the white frame 208 x 88 at (56, 126), which
    // leaves a rim of 4 points on each side. Content that escapes the clipping would cover that
    // rim.
    ok = place(root, scroll, 60, 130) && ok;
    return ok;
}

}  // namespace

bool prepareReferenceAssets() {
    Director& director = Director::getInstance();
    director.setContentScaleFactor(2.f);
    // Without a view the design resolution is left as it is and the rest still runs. The return
    // value tells only whether the sheet was loaded.
    if (View* view = director.getView())
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
    FileUtils::getInstance().setSearchPaths({"images", "fonts", "sounds"});
    return SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
}

RefPtr<Scene> buildReferenceScene() {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<LayerColor> background = LayerColor::create(Color4B(40, 40, 64, 255));
    if (!scene || !background) return nullptr;
    // Depth -10 keeps the background below the nodes at 0 and also below the scroll view's frame
    // at -1.
    scene->addChild(background.get(), -10);
    bool ok = addSprites(scene.get());
    ok = addLabels(scene.get()) && ok;
    ok = addProgress(scene.get()) && ok;
    ok = addScrollView(scene.get()) && ok;
    return ok ? scene : nullptr;
}

}  // namespace desktoptest
