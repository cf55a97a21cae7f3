// The stage layer's rainbow animations: every sprite running one has its own, and one whose
// sprite has gone is taken up again, running as a new one would.
#include <gtest/gtest.h>

#include "SkinFunction.h"
#include "engine/Node.h"
#include "game/StageLayer.h"
#include "support/EngineFixture.h"

namespace {

using engine::RefPtr;

class RainbowAnimationTest : public testsupport::EngineFixture {
  protected:
    engine::Node* addTinted() {
        RefPtr<engine::Node> node = engine::Node::create();
        node->setColor(engine::Color3B::white());
        scene->addChild(node.get());
        return node.get();
    }
};

TEST_F(RainbowAnimationTest, SpritesRunningAtOnceEachHaveTheirOwn) {
    engine::Node* first = addTinted();
    engine::Node* second = addTinted();
    RefPtr<engine::Action> a = StageLayer::createRainbowAnimation();
    first->runAction(a);
    RefPtr<engine::Action> b = StageLayer::createRainbowAnimation();
    second->runAction(b);
    EXPECT_NE(a.get(), b.get());
    // Held but not yet run is not free either.
    RefPtr<engine::Action> held = StageLayer::createRainbowAnimation();
    EXPECT_NE(StageLayer::createRainbowAnimation().get(), held.get());
}

TEST_F(RainbowAnimationTest, OneWhoseSpriteWentIsTakenUpAndStartsFromItsBeginning) {
    engine::Node* gone = addTinted();
    RefPtr<engine::Action> first = StageLayer::createRainbowAnimation();
    engine::Action* firstAddress = first.get();
    first->setTag(12);
    gone->runAction(first);
    first = nullptr;
    step(50);
    gone->removeFromParent(true);

    engine::Node* taker = addTinted();
    RefPtr<engine::Action> again = StageLayer::createRainbowAnimation();
    EXPECT_EQ(again.get(), firstAddress);
    EXPECT_EQ(again->getTag(), engine::Action::kInvalidTag);
    taker->runAction(again);
    engine::Node* fresh = addTinted();
    fresh->runAction(SkinFunction::createRainbowAnimation());
    for (int frame = 0; frame < 100; ++frame) {
        step();
        ASSERT_EQ(taker->getColor(), fresh->getColor()) << "frame " << frame;
    }
}

}  // namespace
