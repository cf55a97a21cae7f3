/*
 * Sends made-up touches through the director and checks which listeners hear them, in what order
 * and how often. Many of the tests let listener lambdas append to a local journal and compare the
 * whole journal afterwards, so a missing, extra or misplaced call fails alike. A listener is tied
 * to a node of the fixture's scene, and the node's place in the drawing order decides when it is
 * asked. The menu tests drive the same path one level up, and several tests remove nodes,
 * listeners or menus from inside a handler. A touch() must be followed by step() before its effect
 * is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TouchTest : public testsupport::EngineFixture {
  protected:
    EventDispatcher& dispatcher() { return Director::getInstance().getEventDispatcher(); }

    // Registers a listener on `node` that claims a touch by returning true from its began handler,
    // then logs each phase as name plus phase. The name is copied into every lambda, but the
    // journal is held by reference and must outlive the last delivery. The result may be dropped,
    // since the dispatcher goes on calling the listener; keep it only to remove the listener
    // later.
    RefPtr<TouchListenerOneByOne> claimAll(Node* node, bool swallow,
                                           std::vector<std::string>& journal,
                                           const std::string& name) {
        auto l = TouchListenerOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [&journal, name](Touch*) {
            journal.push_back(name + ":began");
            return true;
        };
        l->onTouchMoved = [&journal, name](Touch*) { journal.push_back(name + ":moved"); };
        l->onTouchEnded = [&journal, name](Touch*) { journal.push_back(name + ":ended"); };
        l->onTouchCancelled = [&journal, name](Touch*) { journal.push_back(name + ":cancelled"); };
        dispatcher().addListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // A plain button: a node of the given size as the normal image.
    RefPtr<MenuItemSprite> button(float x, float y, MenuCallback cb) {
        // Two separate nodes serve as images, so a test can tell the pressed look from the normal
        // one by visibility.
        RefPtr<Node> normal = Node::create();
        normal->setContentSize(Size(40, 40));
        RefPtr<Node> pressed = Node::create();
        pressed->setContentSize(Size(40, 40));
        auto item = MenuItemSprite::create(normal.get(), pressed.get(), std::move(cb));
        item->setPosition(x, y);
        return item;
    }
};

// The same tap is made twice. Alone, the all-at-once listener hears it; once a swallowing popup
// sits above at order 8, the popup claims the touch and the game layer hears nothing.
TEST_F(TouchTest, SwallowingPopupOverAnAllAtOnceListenerTakesTheTouch) {
    std::vector<std::string> journal;
    RefPtr<Layer> game = Layer::create();
    scene->addChild(game.get(), 1);
    auto all = TouchListenerAllAtOnce::create();
    // All-at-once handlers get a batch, so its size goes into the entry: one finger gives
    // "game:began1".
    all->onTouchesBegan = [&](const std::vector<Touch*>& t) {
        journal.push_back("game:began" + std::to_string(t.size()));
    };
    dispatcher().addListenerWithSceneGraphPriority(all, game.get());

    tap(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"game:began1"}));
    // Emptied so that the second comparison covers only the tap made with the popup in place.
    journal.clear();

    RefPtr<Layer> popup = Layer::create();
    scene->addChild(popup.get(), 8);
    claimAll(popup.get(), true, journal, "popup");
    tap(10, 10);
    EXPECT_EQ(journal, (std::vector<std::string>{"popup:began", "popup:ended"}));
}

// Asking goes from the top of the drawing order down. The 5 of `nested` ranks it only among the
// children of `low`, so `high` with 2 in the scene is still asked first, then `nested`, then its
// parent.
TEST_F(TouchTest, TopMostNodeIsAskedFirstAndOnlyTheClaimantSeesTheRest) {
    std::vector<std::string> journal;
    RefPtr<Node> low = Node::create(), high = Node::create(), nested = Node::create();
    scene->addChild(low.get(), 1);
    scene->addChild(high.get(), 2);
    low->addChild(nested.get(), 5);  // drawn above low, but below high
    claimAll(low.get(), false, journal, "low");
    claimAll(nested.get(), false, journal, "nested");
    auto refusing = TouchListenerOneByOne::create();
    refusing->onTouchBegan = [&](Touch*) {
        journal.push_back("high:began");
        return false;
    };
    // Present only to show that it is not called: a listener that refused the touch at began gets
    // no later phase.
    refusing->onTouchEnded = [&](Touch*) { journal.push_back("high:ended"); };
    dispatcher().addListenerWithSceneGraphPriority(refusing, high.get());
    tap(1, 1);
    // Both claimants see the release because neither swallows; a swallowing `nested` would have
    // kept the touch from `low`.
    EXPECT_EQ(journal, (std::vector<std::string>{"high:began", "nested:began", "low:began",
                                                 "nested:ended", "low:ended"}));
}

// Fingers 7 and 9 go down in one frame and are lifted in the opposite order, so a dispatcher that
// matched touches by order instead of id would report 7 first.
TEST_F(TouchTest, EachFingerIsTrackedByItsId) {
    std::vector<int> ended;
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    auto l = TouchListenerOneByOne::create();
    l->onTouchBegan = [](Touch*) { return true; };
    l->onTouchEnded = [&](Touch* t) { ended.push_back(t->getId()); };
    dispatcher().addListenerWithSceneGraphPriority(l, node.get());
    touch(TouchPhase::Began, 1, 1, 7);
    touch(TouchPhase::Began, 2, 2, 9);
    step();
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 2u);
    touch(TouchPhase::Ended, 2, 2, 9);
    touch(TouchPhase::Ended, 5, 5, 3);  // never went down: ignored
    step();
    touch(TouchPhase::Ended, 1, 1, 7);
    step();
    EXPECT_EQ(ended, (std::vector<int>{9, 7}));
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);
}

// Touch delivery does not depend on the director running, so a menu can still be used while the
// game is paused.
TEST_F(TouchTest, EnginePauseStillDeliversTouches) {
    std::vector<std::string> journal;
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    claimAll(node.get(), true, journal, "n");
    Director::getInstance().pause();
    tap(3, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"n:began", "n:ended"}));
}

// The node leaves the scene inside began and still returns true, yet the claim earns it no ended
// call. The inner block drops the test's own references to node and listener, so the live count
// returning to `before` shows that the removal really frees the node.
TEST_F(TouchTest, NodeRemovingItselfInItsOwnHandlerIsSafe) {
    int before = Node::getLiveNodeCount();
    bool ended = false;
    {
        RefPtr<Node> node = Node::create();
        scene->addChild(node.get());
        Node* raw = node.get();
        auto l = TouchListenerOneByOne::create();
        l->onTouchBegan = [raw](Touch*) {
            raw->removeFromParent();
            return true;
        };
        l->onTouchEnded = [&](Touch*) { ended = true; };
        dispatcher().addListenerWithSceneGraphPriority(l, node.get());
    }
    tap(1, 1);
    EXPECT_FALSE(ended) << "a node off screen hears nothing more";
    EXPECT_EQ(Node::getLiveNodeCount(), before);
    // The listener goes together with the node it was registered on; nobody removes it by hand
    // here.
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

// The upper node's handler changes the listener list while that list is being walked. In the first
// tap neither the removed `lb` nor the newly added "late" listener is asked, so the journal stays
// empty.
TEST_F(TouchTest, ListenerAddedOrRemovedInsideAHandlerIsSafe) {
    std::vector<std::string> journal;
    RefPtr<Node> a = Node::create(), b = Node::create();
    scene->addChild(a.get(), 2);
    scene->addChild(b.get(), 1);
    auto lb = claimAll(b.get(), false, journal, "b");
    auto la = TouchListenerOneByOne::create();
    la->onTouchBegan = [&](Touch*) {
        dispatcher().removeListener(lb.get());
        claimAll(a.get(), false, journal, "late");
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(la, a.get());
    tap(1, 1);
    EXPECT_TRUE(journal.empty()) << "removed during the dispatch: not asked";
    // The handler runs again here: removing `lb` a second time changes nothing, and another "late"
    // listener is added. The journal holds a single pair because only the one from the first tap
    // takes part.
    tap(1, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:began", "late:ended"}));
}

// Three presses in turn: one slides off and is released outside, one is released on the item, one
// is cancelled. Only the second may fire.
TEST_F(TouchTest, MenuSelectsWhileHeldFiresOnReleaseAndCancelsWithoutFiring) {
    int fired = 0;
    auto item = button(100, 100, [&](MenuItem*) { ++fired; });
    RefPtr<Menu> menu = Menu::create({item.get()});
    // With the menu at the origin, the item's position is also its place in the scene, so taps can
    // use the same numbers.
    menu->setPosition(0, 0);
    scene->addChild(menu.get());

    touch(TouchPhase::Began, 100, 100);
    step();
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // The item is 40 by 40 around (100, 100) and so covers 80 to 120 on both axes: (200, 200) is
    // off it, while the later tap at (110, 90) is on it.
    touch(TouchPhase::Moved, 200, 200);
    step();
    EXPECT_FALSE(item->isSelected()) << "finger slid off";
    touch(TouchPhase::Ended, 200, 200);
    step();
    EXPECT_EQ(fired, 0);

    tap(110, 90);
    EXPECT_EQ(fired, 1);

    touch(TouchPhase::Began, 100, 100);
    step();
    touch(TouchPhase::Cancelled, 100, 100);
    step();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(item->isSelected());
}

// Each tap has one reason to miss the menu, and that reason is undone before the next, so no case
// hides another. A tap that falls through logs began and ended on the node below, hence 4 x 2 = 8
// entries.
TEST_F(TouchTest, MenuClaimsOnlyTouchesOnEnabledVisibleItems) {
    std::vector<std::string> journal;
    RefPtr<Node> below = Node::create();
    scene->addChild(below.get(), 0);
    claimAll(below.get(), true, journal, "below");
    int fired = 0;
    auto item = button(100, 100, [&](MenuItem*) { ++fired; });
    RefPtr<Menu> menu = Menu::create({item.get()});
    menu->setPosition(0, 0);
    scene->addChild(menu.get(), 1);

    tap(10, 10);  // off the item
    menu->setEnabled(false);
    tap(100, 100);
    menu->setEnabled(true);
    item->setEnabled(false);
    tap(100, 100);
    item->setEnabled(true);
    menu->setVisible(false);
    tap(100, 100);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(journal.size(), 8u) << "each of the four taps fell through to the node below";
}

// Disabling the menu between press and release must suppress the callback and still take the
// pressed look off the item.
TEST_F(TouchTest, AMenuDisabledWhileItsButtonIsHeldDoesNotFireOnRelease) {
    int fired = 0;
    auto item = button(100, 100, [&](MenuItem*) { ++fired; });
    RefPtr<Menu> menu = Menu::create({item.get()});
    menu->setPosition(0, 0);
    scene->addChild(menu.get());

    touch(TouchPhase::Began, 100, 100);
    step();
    ASSERT_TRUE(item->isSelected());
    menu->setEnabled(false);
    touch(TouchPhase::Ended, 100, 100);
    step();
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(item->isSelected());

    // A press left over from the disabled release would block this tap, so it proves the held
    // state was cleared.
    menu->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(fired, 1) << "enabled again, the menu takes a new press";
}

// The toggle starts at index 0. Its handler must read the new index, so the two taps give 1 and
// then 0, wrapping round after the second item.
TEST_F(TouchTest, ToggleSwitchesBeforeItsHandlerRuns) {
    std::vector<unsigned> seen;
    // The inner buttons have no callback of their own; the toggle's handler is the one that
    // reports.
    auto on = button(0, 0, nullptr), off = button(0, 0, nullptr);
    // The sender is the toggle itself, not the inner button shown, which is what makes the cast
    // valid.
    RefPtr<MenuItemToggle> toggle = MenuItemToggle::create({on, off}, [&](MenuItem* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    });
    toggle->setPosition(50, 50);
    RefPtr<Menu> menu = Menu::create({toggle.get()});
    menu->setPosition(0, 0);
    scene->addChild(menu.get());
    tap(50, 50);
    tap(50, 50);
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    EXPECT_EQ(toggle->getSelectedItem(), on.get());
}

// The callback detaches the menu that is still busy handling the touch. Both the call and the
// release of the nodes must complete.
TEST_F(TouchTest, ButtonThatRemovesItsMenuWhenFiredIsSafe) {
    int before = Node::getLiveNodeCount();
    int fired = 0;
    {
        RefPtr<Menu> menu = Menu::create();
        menu->setPosition(0, 0);
        Menu* raw = menu.get();
        // A raw pointer is captured on purpose: a RefPtr would close a cycle from menu to item to
        // callback and back to the menu, and the node count could not return to `before`.
        auto item = button(20, 20, [&fired, raw](MenuItem*) {
            raw->removeFromParent();
            ++fired;
        });
        menu->addChild(item.get());
        scene->addChild(menu.get());
    }
    tap(20, 20);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
}

// Touch objects of lifted fingers are taken up again by later fingers; one that a handler still
// holds must stay as the handler saw it.
TEST_F(TouchTest, ATouchKeptByAHandlerIsNotTakenUpByTheNextFinger) {
    RefPtr<Layer> layer = Layer::create();
    scene->addChild(layer.get(), 1);
    // Holds a counted reference to the first finger's touch, while `seen` stores bare addresses
    // that keep nothing alive.
    RefPtr<Touch> kept;
    std::vector<Touch*> seen;
    auto l = TouchListenerOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        seen.push_back(t);
        if (!kept) kept = engine::retainRef(t);
        return true;
    };
    dispatcher().addListenerWithSceneGraphPriority(l, layer.get());

    tap(10, 20, 1);
    tap(30, 40, 2);
    ASSERT_EQ(seen.size(), 2u);
    // The first object is still held by `kept`, so the second finger has to get a different one.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(kept->getId(), 1);
    EXPECT_EQ(kept->getLocation(), Vec2(10, 20));

    // A lifted touch that nobody holds comes back as a fresh one: its own id and every
    // location at the new point.
    tap(50, 60, 3);
    ASSERT_EQ(seen.size(), 3u);
    // The second object had no holder left and is used again at the same address. Its previous
    // location must be the new point too, not the (30, 40) of the finger before.
    EXPECT_EQ(seen[2], seen[1]);
    EXPECT_EQ(seen[2]->getId(), 3);
    EXPECT_EQ(seen[2]->getStartLocation(), Vec2(50, 60));
    EXPECT_EQ(seen[2]->getPreviousLocation(), Vec2(50, 60));
    EXPECT_EQ(kept->getId(), 1);
}

// A handler may make the dispatcher deliver again (stopping the frame loop cancels the fingers
// down) while the first delivery is still walking its listeners.
TEST_F(TouchTest, AHandlerThatStopsTheFrameLoopCancelsTheOtherFingersSafely) {
    std::vector<std::string> journal;
    RefPtr<Layer> below = Layer::create();
    scene->addChild(below.get(), 1);
    RefPtr<Layer> above = Layer::create();
    scene->addChild(above.get(), 2);
    claimAll(below.get(), false, journal, "below");
    auto stopper = TouchListenerOneByOne::create();
    // Refuses every touch, so it has no claim of its own to cancel. For finger 2 it stops the loop
    // from within began, which cancels finger 1, still claimed by `below`.
    stopper->onTouchBegan = [&](Touch* t) {
        journal.push_back("above:began" + std::to_string(t->getId()));
        if (t->getId() == 2) Director::getInstance().stopAnimation();
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(stopper, above.get());

    touch(TouchPhase::Began, 10, 10, 1);
    step();
    touch(TouchPhase::Began, 20, 20, 2);
    step();
    // Only the first four entries are fixed. The cancel must come right after "above:began2",
    // inside that delivery; whatever `below` hears of finger 2 afterwards is left open.
    ASSERT_GE(journal.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 4),
              (std::vector<std::string>{"above:began1", "below:began", "above:began2",
                                        "below:cancelled"}));
    EXPECT_EQ(Director::getInstance().getActiveTouchCount(), 0u);
    // The director is shared between tests, so the loop is started again.
    Director::getInstance().startAnimation();
}

}  // namespace
