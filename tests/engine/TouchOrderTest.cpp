// Listeners are asked in the reverse of the order visit draws their nodes: children behind
// their parent (z < 0) after it, equal z-orders in the order they were added, and a node's own
// listeners in the order they came. A listener whose node is not on screen is not asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TouchOrderTest : public testsupport::EngineFixture {
  protected:
    // A listener on `node` that notes its name on every touch and lets it through.
    void listen(Node* node, const std::string& name) {
        auto l = TouchListenerOneByOne::create();
        l->onTouchBegan = [this, name](Touch*) {
            asked.push_back(name);
            return false;
        };
        Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(l, node);
    }
    Node* add(Node* parent, const std::string& name, int z) {
        RefPtr<Node> node = Node::create();
        parent->addChild(node.get(), z);
        nodes[name] = node.get();
        listen(node.get(), name);
        return node.get();
    }
    std::vector<std::string> askedOnTap() {
        asked.clear();
        tap(1, 1);
        return asked;
    }
    std::map<std::string, Node*> nodes;
    std::vector<std::string> asked;
};

TEST_F(TouchOrderTest, TheNodeDrawnLastIsAskedFirst) {
    Node* behind = add(scene.get(), "behind", -1);
    add(behind, "behind/far", -3);
    add(behind, "behind/near", 1);
    add(scene.get(), "first zero", 0);
    add(scene.get(), "second zero", 0);
    Node* front = add(scene.get(), "front", 2);
    add(front, "front/under", -1);
    add(front, "front/under/deeper", -1);  // same z, added later: drawn later
    listen(front, "front again");
    listen(scene.get(), "scene");

    struct Case {
        const char* change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"as built",
         {"front", "front again", "front/under/deeper", "front/under", "second zero", "first zero",
          "scene", "behind/near", "behind", "behind/far"}},
        {"first zero raised to the top",
         {"first zero", "front", "front again", "front/under/deeper", "front/under", "second zero",
          "scene", "behind/near", "behind", "behind/far"}},
        {"behind's near child sent behind it",
         {"first zero", "front", "front again", "front/under/deeper", "front/under", "second zero",
          "scene", "behind", "behind/near", "behind/far"}},
        {"front taken off the screen",
         {"first zero", "second zero", "scene", "behind", "behind/near", "behind/far"}},
    };
    for (const Case& c : cases) {
        const std::string change = c.change;
        if (change == "first zero raised to the top") nodes["first zero"]->setLocalZOrder(5);
        if (change == "behind's near child sent behind it")
            nodes["behind/near"]->setLocalZOrder(-2);
        if (change == "front taken off the screen") front->removeFromParent(false);
        EXPECT_EQ(askedOnTap(), c.expected) << c.change;
    }
}

}  // namespace
