// A run on saved progress that holds values no run could have written (the file is the player's to
// edit): counters at the top of the int range saturate, negative ones count from 0, skins outside
// 0 to 9 act as their nearest end, and nothing overflows or loops without end.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "RunFixture.h"
#include "game/StageLayer.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/EndingLayer.h"

namespace runtest {
namespace {

class HostileProgressTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        SavedRange::forgetLoggedItems();
        useStages({{1, 1, 3, 1}, {2, 1, 20, 1}, {kLast, 1, 3, 1}});
    }
    static constexpr int kLast = SavedRange::kLastStageId;
};

TEST_F(HostileProgressTest, CountersAtTheTopOfTheRangeSaturate) {
    PrivateUserDefault::setClearCount(1, INT_MAX);
    PrivateUserDefault::setTotalClearCount(INT_MAX);
    PrivateUserDefault::setPlayCount(1, INT_MAX);
    PrivateUserDefault::setTotalPlayCount(INT_MAX);
    PrivateUserDefault::setTotalScore(INT_MAX - 1);
    clearStage(1);
    struct Stored {
        const char* what;
        int value;
    };
    const Stored stored[] = {
        {"clears of the stage", PrivateUserDefault::getClearCount(1)},
        {"clears in all", PrivateUserDefault::getTotalClearCount()},
        {"plays of the stage", PrivateUserDefault::getPlayCount(1)},
        {"plays in all", PrivateUserDefault::getTotalPlayCount()},
        {"total score", PrivateUserDefault::getTotalScore()},
    };
    for (const Stored& s : stored) EXPECT_EQ(s.value, INT_MAX) << s.what;
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 1) << "the clear still earns skin 1";
}

TEST_F(HostileProgressTest, NegativeCountersCountOnFromZero) {
    PrivateUserDefault::setClearCount(1, -5);
    PrivateUserDefault::setTotalClearCount(INT_MIN);
    PrivateUserDefault::setPlayCount(1, -1);
    PrivateUserDefault::setTotalPlayCount(-100);
    PrivateUserDefault::setTotalScore(-40);
    clearStage(1);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 3);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 1);
    EXPECT_TRUE(logs->contains("saved ClearCount_1 is -5, outside 0 to 2147483647; 0 is used"));
}

TEST_F(HostileProgressTest, SkinsPastNineUnlockNothingMore) {
    PrivateUserDefault::setUnlockedSkin(1, INT_MAX);
    PrivateUserDefault::setMaxUnlockedSkin(INT_MAX);
    PrivateUserDefault::setClearCount(1, 40);
    clearStage(1);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), INT_MAX) << "nothing is written back";
    EXPECT_FALSE(PrivateUserDefault::getExistsNewSkin(1));
}

// Unlocking from the skin lock dialog raises the stage's skins one by one up to the highest any
// stage has: from a stored INT_MIN up to INT_MAX that would be four billion writes.
TEST_F(HostileProgressTest, TheSkinLockDialogRaisesSkinsOnlyUpToNine) {
    PrivateUserDefault::setUnlockedSkin(1, INT_MIN);
    PrivateUserDefault::setMaxUnlockedSkin(INT_MAX);
    GameScene* scene = startStage(1);
    ASSERT_NE(scene, nullptr);
    scene->unlockSkinTouched(1, 4);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 9);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 4);
}

TEST_F(HostileProgressTest, ABestAtTheTopOfTheRangeIsNeverBeaten) {
    PrivateUserDefault::setBestScoreWithStage(2, INT_MAX);
    loseStage(2, 3);
    EXPECT_FALSE(game()->getIsBest());
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(2), INT_MAX);
}

TEST_F(HostileProgressTest, ANegativeBestCountsAsNoBest) {
    PrivateUserDefault::setBestScoreWithStage(2, -3);
    loseStage(2, 0);
    EXPECT_FALSE(game()->getIsBest()) << "a run of no points is no new best";
    EXPECT_EQ(PrivateUserDefault::getBestScoreWithStage(2), -3);
}

TEST_F(HostileProgressTest, ClearingTheLastStageUnlocksNothingPastIt) {
    clearStage(kLast);
    EXPECT_TRUE(PrivateUserDefault::getStageCleared(kLast));
    EXPECT_FALSE(PrivateUserDefault::getStageUnlocked(kLast + 1));
    clearStage(kLast - 1);
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(kLast));
}

}  // namespace
}  // namespace runtest
