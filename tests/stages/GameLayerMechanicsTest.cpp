// The game layer builds the mechanic of every stage type from 1 to 10, each under the stage's
// tag and able to start a run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MechanicTestSupport.h"
#include "game/GameLayer.h"
#include "game/GameLayerDelegate.h"
#include "stages/Stage10Layer.h"
#include "stages/Stage1Layer.h"
#include "stages/Stage2Layer.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage4Layer.h"
#include "stages/Stage5Layer.h"
#include "stages/Stage6Layer.h"
#include "stages/Stage7Layer.h"
#include "stages/Stage8Layer.h"
#include "stages/Stage9Layer.h"

using namespace engine;

namespace {

using mechtest::SceneStandIn;

// Type numbers and class numbers mostly differ: type 2 is played by Stage10Layer and type 10 by
// Stage3Layer. The table at the end spells out each pair, so a changed mapping has to be changed
// there too.
struct TypeCase {
    int type;
    const char* mechanic;
    std::function<bool(StageLayer*)> isMechanic;
};
// GoogleTest finds this by argument lookup and prints the type and name for a failed case instead
// of the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.type << " " << c.mechanic;
}

// Turns a class known at compile time into a check that fits in a table row. A null layer answers
// false, and a class derived from the mechanic would also pass.
template <class Mechanic>
std::function<bool(StageLayer*)> is() {
    return [](StageLayer* layer) { return dynamic_cast<Mechanic*>(layer) != nullptr; };
}

class GameLayerMechanicsTest : public mechtest::MechanicFixture,
                               public ::testing::WithParamInterface<TypeCase> {};

TEST_P(GameLayerMechanicsTest, BuildsTheMechanicOfTheRecordsType) {
    RefPtr<SceneStandIn> gameScene(new SceneStandIn());
    ASSERT_TRUE(gameScene->init());
    scene->addChild(gameScene.get(), 0, 2);
    // The record is filled in before the game layer is created from this scene. Type and stage get
    // the same number, so the test does not tell which of the two picks the mechanic.
    gameScene->record.id = GetParam().type;
    gameScene->record.stage = GetParam().type;
    gameScene->record.score = 10;
    RefPtr<GameLayer> gameLayer = GameLayer::create(gameScene.get());
    ASSERT_TRUE(gameLayer);
    gameScene->addChild(gameLayer.get(), 1, 1);

    StageLayer* stage = gameLayer->getStage();
    // Stops here on null, since the lines below dereference the stage.
    ASSERT_TRUE(stage) << GetParam().mechanic;
    EXPECT_TRUE(GetParam().isMechanic(stage)) << GetParam().mechanic;
    EXPECT_EQ(stage->getTag(), GameLayer::kStageTag);
    EXPECT_EQ(stage->getParent(), gameLayer.get());

    // The run starts and plays: the head moves on every frame.
    const float startX = stage->getPlayer()->getPositionX();
    gameLayer->startGame();
    step(10);
    // Ten frames at 2 points each make 20. A run that never started, or a head that stopped early,
    // would fall short.
    EXPECT_FLOAT_EQ(stage->getPlayer()->getPositionX(), startX + 20.f);
}

INSTANTIATE_TEST_SUITE_P(Types, GameLayerMechanicsTest,
                         ::testing::Values(TypeCase{1, "Stage1Layer", is<Stage1Layer>()},
                                           TypeCase{2, "Stage10Layer", is<Stage10Layer>()},
                                           TypeCase{3, "Stage8Layer", is<Stage8Layer>()},
                                           TypeCase{4, "Stage4Layer", is<Stage4Layer>()},
                                           TypeCase{5, "Stage9Layer", is<Stage9Layer>()},
                                           TypeCase{6, "Stage7Layer", is<Stage7Layer>()},
                                           TypeCase{7, "Stage5Layer", is<Stage5Layer>()},
                                           TypeCase{8, "Stage6Layer", is<Stage6Layer>()},
                                           TypeCase{9, "Stage2Layer", is<Stage2Layer>()},
                                           TypeCase{10, "Stage3Layer", is<Stage3Layer>()}),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             // Gives names such as Type2_Stage10Layer; GoogleTest needs them
                             // unique and made of letters, digits and underscores.
                             return "Type" + std::to_string(info.param.type) + "_" +
                                    info.param.mechanic;
                         });

}  // namespace
