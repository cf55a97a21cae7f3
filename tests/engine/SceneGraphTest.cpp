/*
 * Exercises the node tree on a running scene: child order, life-cycle calls, scene changes,
 * transforms, colour cascades and the view's scaling. The fixture supplies the scene and step(),
 * which advances the director by whole frames, so transitions are checked at exact frame numbers.
 * RecorderNode writes its life-cycle calls to a journal shared by several nodes, which turns the
 * order of calls between parent, child and scenes into a list that can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records its life-cycle calls into a shared journal.
class RecorderNode : public Node {
  public:
    // Keeps a reference to the journal, which must outlive the node, as leaving the scene still
    // writes to it.
    RecorderNode(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    // The base call comes first in each of these overrides. It passes the event on to the
    // children, so a child's entry lands in the journal before its parent's.
    void onEnter() override {
        Node::onEnter();
        journal_.push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        journal_.push_back(name_ + ":entered");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        journal_.push_back(name_ + ":exitStart");
    }
    void onExit() override {
        Node::onExit();
        journal_.push_back(name_ + ":exit");
    }

  private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class SceneGraphTest : public testsupport::EngineFixture {
  protected:
    // Outlives the nodes that write to it: the fixture ends the scene before members go.
    std::vector<std::string> journal;
    // The base part ends the scene, and nodes leaving it may still write, so the journal is
    // cleared only afterwards.
    void TearDown() override {
        EngineFixture::TearDown();
        journal.clear();
    }
};

TEST_F(SceneGraphTest, ChildrenAreOrderedByZThenByArrival) {
    RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    scene->addChild(a.get(), 5, 1);
    scene->addChild(b.get(), -1, 2);
    scene->addChild(c.get(), 5, 3);
    scene->addChild(d.get(), 0, 4);
    std::vector<int> tags;
    for (const auto& child : scene->getChildren()) tags.push_back(child->getTag());
    // By z: -1 is tag 2, 0 is tag 4, and the two at 5 keep the order they were added in, tag 1
    // before tag 3.
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 1, 3}));
    // Changing z on a child already added must sort it again; at 10 it passes both nodes at 5 and
    // becomes the last.
    d->setLocalZOrder(10);
    EXPECT_EQ(scene->getChildren().back()->getTag(), 4);
    EXPECT_EQ(scene->getChildByTag(3), c.get());
    scene->removeChildByTag(3);
    EXPECT_EQ(scene->getChildByTag(3), nullptr);
}

TEST_F(SceneGraphTest, AddingToARunningParentEntersAtOnceAndRemovingExits) {
    RefPtr<Node> parent(new RecorderNode("parent", journal));
    RefPtr<Node> child(new RecorderNode("child", journal));
    parent->addChild(child.get());
    EXPECT_TRUE(journal.empty()) << "nothing is on screen yet";
    // The scene is already running, so adding the parent brings the whole subtree in at once: both
    // nodes enter before either is told that the transition is over.
    scene->addChild(parent.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"child:enter", "parent:enter", "child:entered",
                                                 "parent:entered"}));
    EXPECT_TRUE(child->isRunning());
    journal.clear();
    parent->removeFromParent();
    // The same two phases on the way out: the whole subtree hears that the exit starts before any
    // node exits.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:exitStart", "parent:exitStart",
                                                 "child:exit", "parent:exit"}));
    EXPECT_FALSE(child->isRunning());
}

TEST_F(SceneGraphTest, FadeTransitionEntersAtTheStartAndFinishesAtTheEnd) {
    RefPtr<Scene> next = Scene::create();
    RefPtr<Node> oldChild(new RecorderNode("old", journal));
    RefPtr<Node> newChild(new RecorderNode("new", journal));
    scene->addChild(oldChild.get());
    next->addChild(newChild.get());
    // Drops the entries that the old child made on joining the running scene.
    journal.clear();
    Director& director = Director::getInstance();
    // Half a second at 60 frames a second is 30 frames: one step to start the fade and 29 to
    // finish it.
    director.replaceScene(next.get(), 0.5f);
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"old:exitStart", "new:enter"}));
    EXPECT_TRUE(director.isInTransition());
    journal.clear();
    step(29);
    EXPECT_EQ(journal, (std::vector<std::string>{"old:exit", "new:entered"}));
    EXPECT_EQ(director.getRunningScene(), next.get());
}

TEST_F(SceneGraphTest, TouchesAreNotDeliveredDuringATransition) {
    RefPtr<Scene> next = Scene::create();
    RefPtr<Node> target = Node::create();
    next->addChild(target.get());
    int began = 0;
    auto listener = TouchListenerOneByOne::create();
    // The comma expression counts the call and then returns true, which claims the touch.
    listener->onTouchBegan = [&](Touch*) { return ++began, true; };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                   target.get());
    // 0.2 seconds are 12 frames, so two steps land inside the transition and twenty more go well
    // past its end.
    Director::getInstance().replaceScene(next.get(), 0.2f);
    step(2);
    touch(TouchPhase::Began, 10, 10);
    step(20);
    EXPECT_EQ(began, 0);
    touch(TouchPhase::Began, 10, 10, 1);
    step();
    EXPECT_EQ(began, 1);
}

TEST_F(SceneGraphTest, ReplacedSceneIsDestroyedAndDeferredToTheFrame) {
    // Includes the running scene. One scene is made and one destroyed below, so the count must
    // come back to this number.
    int before = Node::getLiveNodeCount();
    RefPtr<Scene> next = Scene::create();
    Director::getInstance().replaceScene(next.get());
    EXPECT_EQ(Director::getInstance().getRunningScene(), scene.get())
        << "applied by the next frame";
    step();
    EXPECT_EQ(Director::getInstance().getRunningScene(), next.get());
    // The fixture's pointer is the old scene's last owner once the director has moved on.
    scene = nullptr;
    EXPECT_EQ(Node::getLiveNodeCount(), before);
}

TEST_F(SceneGraphTest, BoundingBoxFollowsAnchorScaleAndClockwiseRotation) {
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 50);
    // The anchor is the centre, so the box starts half a size before the position: 100 - 20 and 50
    // - 10.
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 40, 40, 20));
    node->setScale(2.f, 0.5f);
    // Scaling goes outwards from the anchor: 80 x 10 around (100, 50) starts at (60, 45).
    EXPECT_EQ(node->getBoundingBox(), Rect(60, 45, 80, 10));
    node->setScale(1.f);
    node->setRotation(90.f);
    Rect box = node->getBoundingBox();
    // A quarter turn swaps the sides, so the box is 20 wide and starts at 100 - 10. The tolerance
    // allows for rounding in the sine and cosine.
    EXPECT_NEAR(box.getMinX(), 90.f, 1e-4f);
    EXPECT_NEAR(box.size.width, 20.f, 1e-4f);
    EXPECT_NEAR(box.size.height, 40.f, 1e-4f);
    // Clockwise: the local right edge's midpoint turns to the bottom.
    EXPECT_NEAR(node->getNodeToParentTransform().apply(Vec2(40, 10)).y, 30.f, 1e-4f);
}

TEST_F(SceneGraphTest, NodeAndWorldSpacesConvertThroughNestedTransforms) {
    RefPtr<Node> parent = Node::create(), child = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90.f);
    parent->setScale(2.f);
    child->setPosition(10, 0);
    parent->addChild(child.get());
    scene->addChild(parent.get());
    // Worked through: (5, 0) is (15, 0) in the parent, scaled to (30, 0), turned clockwise to (0,
    // -30), and moved by the parent's position to (100, 70).
    Vec2 world = child->convertToWorldSpace(Vec2(5, 0));
    EXPECT_NEAR(world.x, 100.f, 1e-3f);
    EXPECT_NEAR(world.y, 70.f, 1e-3f);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5.f, 1e-3f);
    EXPECT_NEAR(back.y, 0.f, 1e-3f);
}

TEST_F(SceneGraphTest, LayersFillTheVisibleAreaAndIgnoreTheirAnchor) {
    RefPtr<Layer> layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Director::getInstance().getVisibleSize());
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->convertToWorldSpace(Vec2()), Vec2(10, 20));
}

TEST_F(SceneGraphTest, ColourAndOpacityCascadeOnlyWhereEnabled) {
    RefPtr<Node> parent = Node::create(), child = Node::create();
    parent->addChild(child.get());
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    child->setOpacity(128);
    // Without cascading the child shows its own values, whatever the parent has.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is 64. White times red gives red.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(SceneGraphTest, FixedWidthPolicyFollowsTheFrameShape) {
    struct Case {
        Size frame;
        Size visible;
    };
    // The width stays 320 and the height follows the frame's shape, not the design's 480: 320 *
    // 640 / 360 is 568.9, and a square frame gives 320.
    for (Case c : {Case{{640, 960}, {320, 480}}, Case{{360, 640}, {320, 568.888f}},
                   Case{{720, 720}, {320, 320}}}) {
        RefPtr<View> view(new View("t", c.frame));
        view->setDesignResolutionSize(320, 480, ResolutionPolicy::FixedWidth);
        EXPECT_FLOAT_EQ(view->getVisibleSize().width, c.visible.width);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 0.01f);
        // Pixels count down from the top and design points up from the bottom, so pixel row 0 is
        // the full visible height.
        Vec2 topLeft = view->pixelToDesign(0, 0);
        EXPECT_NEAR(topLeft.y, c.visible.height, 0.01f);
    }
}

TEST_F(SceneGraphTest, StoppedFrameLoopRunsNoFrame) {
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int updates = 0;
    node->schedule([&](float) { ++updates; }, 0.f, "count");
    Director::getInstance().stopAnimation();
    step(5);
    EXPECT_EQ(updates, 0);
    // Steps taken while stopped are not counted as frames either, and the five after the restart
    // are the only ones to update.
    EXPECT_EQ(Director::getInstance().getFrameCount(), 0u);
    Director::getInstance().startAnimation();
    step(5);
    EXPECT_EQ(updates, 5);
}

}  // namespace
