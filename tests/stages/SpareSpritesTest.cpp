// Obstacles that fell behind are made over for the next waves: they come back as fresh sprites
// and take the look of their new kind.
#include <gtest/gtest.h>

#include <set>

#include "MechanicTestSupport.h"
#include "engine/IntervalActions.h"
#include "engine/Log.h"
#include "stages/SpareSprites.h"
#include "stages/Stage3Layer.h"
#include "stages/Stage9Layer.h"

using namespace engine;

namespace {

// Follows obstacles through their reuse, first on the bare SpareSprites store and then inside two
// mechanics. A sprite put away leaves its parent and is reset, and takeOrMakeSprite hands it out
// again with the frame asked for. The stage tests drive createEnemy and updateEnemy by hand,
// pushing obstacles behind the head between calls, so that later waves are made from earlier
// sprites. They then check that nothing of the former use shows in the new obstacle.
class SpareSpritesTest : public mechtest::MechanicFixture {};

TEST_F(SpareSpritesTest, APutAwaySpriteLeavesItsParentAndComesBackFresh) {
    SpareSprites<Sprite> spares;
    EXPECT_FALSE(spares.take()) << "none kept yet";
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("main_enemy_stage_3.png");
    ASSERT_TRUE(sprite);
    gameLayer->addChild(sprite.get(), StageLayer::kObstacleTag, StageLayer::kObstacleTag);
    // From here on each property is moved away from its default, so that a reset which forgot one
    // of them would show in the checks below.
    sprite->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    sprite->pause();
    sprite->setVisible(false);
    sprite->setRotation(30.f);
    sprite->setScale(0.25f, 2.f);
    sprite->setAnchorPoint(Vec2(0.5f, 1.f));
    sprite->setColor(Color3B(1, 2, 3));
    sprite->setOpacity(7);
    sprite->setPosition(50.f, 60.f);
    Sprite* raw = sprite.get();
    // Drops the test's own reference, leaving the layer as the holder. putAway must therefore take
    // hold of the sprite before removing it from its parent, or the sprite would be destroyed and
    // raw would dangle.
    sprite = nullptr;

    spares.putAway(raw);
    EXPECT_EQ(raw->getParent(), nullptr);
    EXPECT_EQ(spares.size(), 1u);
    RefPtr<Sprite> again = takeOrMakeSprite(
        spares, SpriteFrameCache::getInstance().getSpriteFrameByName("main_enemy_stage_2.png"));
    // The same address proves that the kept sprite was used and no new one was made.
    ASSERT_EQ(again.get(), raw);
    EXPECT_EQ(spares.size(), 0u);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(again->isPaused());
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->getRotation(), 0.f);
    EXPECT_EQ(again->getScaleX(), 1.f);
    EXPECT_EQ(again->getScaleY(), 1.f);
    EXPECT_EQ(again->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(again->getColor(), Color3B::white());
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getPosition(), Vec2());
    EXPECT_EQ(again->getContentSize(), Size(26.f, 26.f)) << "it shows its new frame";
}

TEST_F(SpareSpritesTest, WithoutAFrameNothingIsMade) {
    SpareSprites<Sprite> spares;
    LogCapture cap(true);
    // With an empty store and a null frame, the result is an empty pointer and at least one log
    // line.
    EXPECT_FALSE(takeOrMakeSprite(spares, nullptr));
    EXPECT_FALSE(cap.lines().empty());
}

class OpenStage3 : public Stage3Layer {
  public:
    using Stage3Layer::createEnemy;
    using Stage3Layer::enemies;
    using Stage3Layer::updateEnemy;
};

// Runs twenty waves through the same store and holds each diamond, new or reused, to the same
// look.
TEST_F(SpareSpritesTest, MadeOverDiamondsLookAndChargeLikeNewOnes) {
    OpenStage3* stage = build<OpenStage3>();
    ASSERT_TRUE(stage);
    stage->getPlayer()->setPosition(0.f, 5000.f);
    std::set<const EnemyStage3*> seen;
    int reused = 0;
    for (int wave = 0; wave < 20; ++wave) {
        stage->createEnemy(0);
        for (const EnemyStage3* enemy : stage->enemies) {
            EXPECT_EQ(enemy->getRotation(), 45.f);
            EXPECT_EQ(enemy->getScaleX(), 1.25f);
            EXPECT_EQ(enemy->getColor(), Color3B::black());
            EXPECT_FALSE(enemy->isPaused());
            // A charging diamond has a running action and a resting one has none. A reused diamond
            // that kept its old action, or missed its new one, would break this match.
            EXPECT_EQ(enemy->getIsRun(), enemy->getNumberOfRunningActions() > 0);
            // insert reports false for a pointer already in the set, so each diamond seen in an
            // earlier wave adds one to the count.
            reused += seen.insert(enemy).second ? 0 : 1;
        }
        // Every enemy falls behind and leaves, one a frame.
        for (EnemyStage3* enemy : stage->enemies) enemy->setPositionX(-10000.f);
        // updateEnemy releases at most one diamond a call, so it is repeated until the list is
        // empty; the limit of 40 keeps a failure from looping forever.
        for (int frame = 0; frame < 40 && !stage->enemies.empty(); ++frame) stage->updateEnemy();
    }
    EXPECT_GT(reused, 50);
}

class OpenStage9 : public Stage9Layer {
  public:
    using Stage9Layer::createEnemy;
    using Stage9Layer::edgeDots;
    using Stage9Layer::pillars;
    using Stage9Layer::updateEnemy;
};

// Sends nine pillars through one at a time, each leaving before the next is made, so a pillar can
// be reused on the other side and must then change its frame.
TEST_F(SpareSpritesTest, MadeOverPillarsTakeTheFrameOfTheirNewSide) {
    OpenStage9* stage = build<OpenStage9>();
    ASSERT_TRUE(stage);
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    Sprite* head = stage->getPlayer();
    head->setPosition(0.f, 5000.f);
    for (int pillar = 0; pillar < 9; ++pillar) {
        stage->createEnemy();
        const EnemyStage9* made = stage->pillars[stage->pillars.size() - 1];
        // A hanging pillar is anchored at its top edge, so the anchor tells which side it was made
        // for and which frame it must show.
        const bool hangs = made->getAnchorPoint().y == 1.f;
        EXPECT_EQ(made->getSpriteFrame(),
                  cache.getSpriteFrameByName(hangs ? "main_enemy_stage_5_2.png"
                                                   : "main_enemy_stage_5_1.png"));
        EXPECT_FALSE(made->getIsAddedScore());
        // The head passes it (a point), then leaves it behind with its face points.
        head->setPositionX(made->getPositionX() + 1.f);
        stage->updateEnemy();
        EXPECT_TRUE(made->getIsAddedScore());
        // Shifts the layer until the pillar is wholly off the screen's left side: a right edge at
        // 140 gives a layer x of -141, which puts that edge at -1 on the screen.
        stage->setPositionX(-(made->getBoundingBox().getMaxX() + 1.f));
        head->setPositionX(made->getBoundingBox().getMaxX() + 200.f);
        stage->updateEnemy();
        EXPECT_TRUE(stage->pillars.empty());
        EXPECT_TRUE(stage->edgeDots.empty());
        for (const auto& child : stage->getChildren()) {
            EXPECT_NE(child->getTag(), Stage9Layer::kObstacleTag) << "all of them went";
        }
        // Layer and head go back to their starting x, so the next pillar is made under the same
        // conditions.
        stage->setPositionX(0.f);
        head->setPositionX(0.f);
    }
}

}  // namespace
