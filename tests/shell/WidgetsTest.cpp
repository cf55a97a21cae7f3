/*
 * Checks a modal pop-up, a menu inside a scrolling container and the rainbow tint by sending
 * synthetic touches and stepping frames. Buttons count their firings in an int owned by the test
 * or fixture, and extra listeners count the touches that get past a widget or are shared with it.
 * Touch tests depend on where nodes sit in the scene, and the tint test on the exact number of
 * steps taken so far.
 */
#include <gtest/gtest.h>

#include "GameConstants.h"
#include "ModalLayer.h"
#include "ScrolledMenu.h"
#include "SkinFunction.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class WidgetsTest : public testsupport::EngineFixture {
  protected:
    // The plain node draws nothing but needs a size, which gives the button an area to hit. The
    // callback keeps a reference to `fired`, so the counter must outlive the item.
    RefPtr<MenuItemSprite> button(float x, float y, int& fired) {
        RefPtr<Node> normal = Node::create();
        normal->setContentSize(Size(40, 40));
        auto item = MenuItemSprite::create(normal.get(), nullptr, [&fired](MenuItem*) { ++fired; });
        item->setPosition(x, y);
        return item;
    }
};

TEST_F(WidgetsTest, ModalLayerSwallowsEveryTouchButItsOwnMenuStillWorks) {
    int below = 0, fired = 0;
    RefPtr<Layer> game = Layer::create();
    scene->addChild(game.get(), 1);
    auto listener = TouchListenerAllAtOnce::create();
    listener->onTouchesBegan = [&](const std::vector<Touch*>&) { ++below; };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                   game.get());

    RefPtr<ModalLayer> popup = makeRef<ModalLayer>();
    auto item = button(160, 240, fired);
    RefPtr<Menu> menu = Menu::create({item.get()});
    menu->setPosition(0, 0);
    popup->addChild(menu.get());
    // The pop-up sits at 8, above the game layer's 1, so its touch handling comes first.
    scene->addChild(popup.get(), 8);

    tap(10, 10);    // empty part of the pop-up
    tap(160, 240);  // its button
    EXPECT_EQ(below, 0);
    EXPECT_EQ(fired, 1);

    // Closing takes the pop-up out of the scene; the test's own reference keeps it alive so that
    // its parent can still be read.
    popup->menuCloseCallBack();
    EXPECT_EQ(popup->getParent(), nullptr);
    tap(10, 10);
    EXPECT_EQ(below, 1) << "closed: touches reach the game again";
}

class ScrolledMenuTest : public WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        container = Node::create();
        // The menu hangs inside the container, so moving the container moves the menu as a
        // scrolling list would.
        scene->addChild(container.get());
        item = button(100, 100, fired);
        menu = ScrolledMenu::create({item.get()});
        menu->setPosition(0, 0);
        container->addChild(menu.get());
    }
    // Presses the button, scrolls the container by `distance` while the finger moves, releases.
    void pressScrollRelease(float distance) {
        touch(TouchPhase::Began, 100, 100);
        step();
        container->setPositionY(distance);
        // The finger moves by only one point, so a cancelled press can come only from the
        // container's movement.
        touch(TouchPhase::Moved, 101, 101);
        step();
        touch(TouchPhase::Ended, 101, 101);
        step();
        // Puts the list back so the next case starts its press from an unscrolled position.
        container->setPositionY(0);
    }
    RefPtr<Node> container;
    RefPtr<ScrolledMenu> menu;
    RefPtr<MenuItemSprite> item;
    int fired = 0;
};

TEST_F(ScrolledMenuTest, PressCancelsOnlyWhenTheListScrolledMoreThanTenPoints) {
    struct Case {
        float scrolled;
        int fires;
    };
    // The limit is strict and works in both directions: 10 and -10 still fire, 10.5 and -11 do
    // not.
    for (Case c : {Case{0.f, 1}, Case{10.f, 1}, Case{-10.f, 1}, Case{10.5f, 0}, Case{11.f, 0},
                   Case{-11.f, 0}}) {
        fired = 0;
        pressScrollRelease(c.scrolled);
        EXPECT_EQ(fired, c.fires) << "scrolled " << c.scrolled;
        // Fired or cancelled, the menu must be ready for the next press.
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    }
}

TEST_F(ScrolledMenuTest, ContainerStillSeesTheTouchesOfTheMenu) {
    int seen = 0;
    auto listener = TouchListenerOneByOne::create();
    // The comma expression counts the touch and then returns true, which claims it.
    listener->onTouchBegan = [&](Touch*) { return ++seen, true; };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(listener,
                                                                                   container.get());
    tap(100, 100);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen, 1) << "the menu does not swallow";
}

TEST_F(ScrolledMenuTest, AfterACancelTheRestOfTheTouchChangesNothing) {
    touch(TouchPhase::Began, 100, 100);
    step();
    // 30 points is past the limit of 10, so the next move cancels the press.
    container->setPositionY(30);
    touch(TouchPhase::Moved, 100, 100);
    step();
    container->setPositionY(0);  // scrolled back under the finger
    touch(TouchPhase::Moved, 100, 100);
    step();
    touch(TouchPhase::Ended, 100, 100);
    step();
    // The button is under the finger again at release, yet the cancelled press does not come back
    // to life.
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(WidgetsTest, RainbowTintsTowardsRedFirstAndCyclesEveryPointSevenSeconds) {
    RefPtr<Node> a = Node::create(), b = Node::create();
    scene->addChild(a.get());
    scene->addChild(b.get());
    a->runAction(SkinFunction::createRainbowAnimation());
    // Six steps are 0.1 seconds, the length of one tint; seven tints make the 0.7 second cycle, or
    // 42 steps.
    step(6);
    EXPECT_EQ(a->getColor(), skinMainColors[1]) << "0.1 s: red";
    b->runAction(SkinFunction::createRainbowAnimation());
    step(6);
    EXPECT_EQ(a->getColor(), skinMainColors[5]) << "0.2 s: orange";
    EXPECT_EQ(b->getColor(), skinMainColors[1]) << "started later: not in step";
    // These are indexes into `skinMainColors` in the order the tints are reached, not the order of
    // the table.
    const int order[] = {1, 5, 7, 2, 4, 6, 3};
    // Twelve steps have already run, so thirty more bring `a` to 42, where the seventh tint is
    // complete.
    step(42 - 12);  // a is at 0.7 s: one whole cycle
    EXPECT_EQ(a->getColor(), skinMainColors[order[6]]);
    step(42);  // 1.4 s
    EXPECT_EQ(a->getColor(), skinMainColors[order[6]]);
    step(6);
    EXPECT_EQ(a->getColor(), skinMainColors[order[0]]) << "back to red";
    // Each call must build a new action, since one action object cannot keep separate progress for
    // two nodes.
    EXPECT_NE(SkinFunction::createRainbowAnimation().get(),
              SkinFunction::createRainbowAnimation().get());
}

}  // namespace
