// The enemy sprites take their frames, and every mechanic copes with art that is missing: none
// is built without its obstacles (a stage with nothing to hit could not be lost), each with a
// log line and without a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MechanicTestSupport.h"
#include "SteeredRun.h"
#include "engine/Log.h"
#include "stages/EnemyStage3.h"
#include "stages/EnemyStage6.h"
#include "stages/EnemyStage7.h"
#include "stages/EnemyStage9.h"
#include "stages/Stage10Layer.h"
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

// Checks what the enemy sprites and the mechanics of stages 2 to 10 do with and without their
// frames in the shared SpriteFrameCache. The first fixture works with the frames loaded and
// compares each enemy's frame with the cached one by pointer. The second empties the cache in
// SetUp, puts back six frames that belong to no enemy, and restores the full set in TearDown.
// Under that reduced cache, creating an enemy or building a mechanic must give an empty pointer
// and a log line. The cache is a singleton, so a fixture that left it reduced would break the
// tests that run later.
SpriteFrame* frameNamed(const char* name) {
    return SpriteFrameCache::getInstance().getSpriteFrameByName(name);
}

class EnemySpriteTest : public mechtest::MechanicFixture {};

TEST_F(EnemySpriteTest, EachEnemyTakesItsFrameAndStartsWithItsProperty) {
    RefPtr<EnemyStage3> diamond = EnemyStage3::create(true);
    ASSERT_TRUE(diamond);
    EXPECT_TRUE(diamond->getIsRun());
    EXPECT_EQ(diamond->getSpriteFrame(), frameNamed("main_enemy_stage_2.png"));
    // The flag starts as the value given to create and can be changed afterwards, so both the
    // start value and the setter are checked.
    diamond->setIsRun(false);
    EXPECT_FALSE(diamond->getIsRun());

    RefPtr<EnemyStage6> hunter = EnemyStage6::create(false);
    ASSERT_TRUE(hunter);
    EXPECT_FALSE(hunter->getIsRun());
    EXPECT_EQ(hunter->getSpriteFrame(), frameNamed("main_enemy_stage_6.png"));

    RefPtr<EnemyStage7> blade = EnemyStage7::create(-1);
    ASSERT_TRUE(blade);
    EXPECT_EQ(blade->getType(), -1);
    EXPECT_EQ(blade->getSpriteFrame(), frameNamed("main_enemy_stage_7.png"));
    EXPECT_EQ(blade->getContentSize(), Size(80.f, 20.f));

    RefPtr<EnemyStage9> hanging = EnemyStage9::create(true);
    RefPtr<EnemyStage9> standing = EnemyStage9::create(false);
    ASSERT_TRUE(hanging && standing);
    // The argument picks the art: true asks for main_enemy_stage_5_2.png, false for
    // main_enemy_stage_5_1.png.
    EXPECT_EQ(hanging->getSpriteFrame(), frameNamed("main_enemy_stage_5_2.png"));
    EXPECT_EQ(standing->getSpriteFrame(), frameNamed("main_enemy_stage_5_1.png"));
    EXPECT_FALSE(hanging->getIsAddedScore());
    hanging->setIsAddedScore(true);
    EXPECT_TRUE(hanging->getIsAddedScore());
    EXPECT_EQ(hanging->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "a sprite until its mechanic sets it";
}

// Only the frames of the head, the rope and the lines stay loaded.
class MissingArtTest : public mechtest::MechanicFixture {
  protected:
    void SetUp() override {
        MechanicFixture::SetUp();
        const char* kept[] = {
            "main_rope.png",      "main_effect_star.png",      "main_effect_broken.png",
            "main_mark_line.png", "main_mark_line_broken.png", "main_mark_best.png"};
        // The RefPtr in each pair keeps its frame alive while the cache is emptied; a bare pointer
        // could be left dangling by removeAll.
        std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> frames;
        for (const char* name : kept) frames.emplace_back(name, frameNamed(name));
        SpriteFrameCache::getInstance().removeAll();
        for (auto& [name, frame] : frames)
            SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
    // The reduced cache goes first, then the base fixture is taken down, and the full set of
    // frames is loaded last so that the next test finds its art.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeAll();
        MechanicFixture::TearDown();
        testsupport::loadPlayFrames();
    }
};

TEST_F(MissingArtTest, EnemiesWithoutTheirFrameAreNotMade) {
    LogCapture cap(true);
    EXPECT_FALSE(EnemyStage3::create(false));
    EXPECT_FALSE(EnemyStage6::create(false));
    EXPECT_FALSE(EnemyStage7::create(1));
    EXPECT_FALSE(EnemyStage9::create(true));
    // create(true) asks for the hanging frame, so the log must name the 5_2 file and not 5_1.
    EXPECT_TRUE(cap.contains("EnemyStage9: frame main_enemy_stage_5_2.png is not loaded"));
}

// Pairs a mechanic's factory with its class name; the name serves both as the test's suffix and as
// the text printed for the parameter.
struct BuildCase {
    const char* name;
    mechtest::MechanicFactory factory;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const BuildCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds only the parameter interface, because MissingArtTest already brings in the GoogleTest base
// class; TestWithParam would bring in a second one.
class MissingArtBuildTest : public MissingArtTest,
                            public ::testing::WithParamInterface<BuildCase> {};

TEST_P(MissingArtBuildTest, RefusesToBuildWithALogLine) {
    LogCapture cap(true);
    RefPtr<StageLayer> stage = GetParam().factory(&delegate);
    EXPECT_FALSE(stage);
    EXPECT_TRUE(cap.contains("cannot build the stage without")) << "the missing frame is reported";
}

// The lambda turns the class name into the test suffix. GoogleTest needs these suffixes to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Mechanics, MissingArtBuildTest,
    ::testing::Values(BuildCase{"Stage2Layer", mechtest::makeMechanic<Stage2Layer>},
                      BuildCase{"Stage3Layer", mechtest::makeMechanic<Stage3Layer>},
                      BuildCase{"Stage4Layer", mechtest::makeMechanic<Stage4Layer>},
                      BuildCase{"Stage5Layer", mechtest::makeMechanic<Stage5Layer>},
                      BuildCase{"Stage6Layer", mechtest::makeMechanic<Stage6Layer>},
                      BuildCase{"Stage7Layer", mechtest::makeMechanic<Stage7Layer>},
                      BuildCase{"Stage8Layer", mechtest::makeMechanic<Stage8Layer>},
                      BuildCase{"Stage9Layer", mechtest::makeMechanic<Stage9Layer>},
                      BuildCase{"Stage10Layer", mechtest::makeMechanic<Stage10Layer>}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

}  // namespace
