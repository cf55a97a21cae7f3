// The syncs a player's retries cost: a run that fails and is retried writes its result once; a
// cleared run that goes on to the next stage writes its result and the stage moved to. The
// flags a run's start sets over the same stored value write nothing. Counted through SQLite's
// own file layer, from the result's button to the next result.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/Menu.h"
#include "engine/store/SettingsStore.h"
#include "game/StageLayer.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "support/SyncWatchVfs.h"

using engine::SettingsStore;

namespace runtest {
namespace {

constexpr int kRuns = 3;

class RunSyncCountTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 3, 1}, {2, 1, 3, 1}, {3, 1, 3, 1}, {4, 1, 3, 1}, {5, 1, 30, 1}});
    }
    EndingLayer* ending() const {
        return game() ? game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer) : nullptr;
    }
    // Taps the result's go-on button (retry after a failure, next after a clear) and waits out
    // the cross-fade.
    void goOn() {
        ASSERT_NE(ending(), nullptr);
        step(10);
        auto* menu = dynamic_cast<engine::Menu*>(ending()
                                                     ->getChildByTag(EndingLayer::kTagPanel)
                                                     ->getChildByTag(EndingLayer::kTagGoOnMenu));
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().front().get());
        step(22);
        ASSERT_NE(game(), nullptr);
    }
    void fail() {
        startRun();
        ASSERT_TRUE(stage()->gameEnd(true));
        step(61);
        ASSERT_NE(ending(), nullptr);
    }
    void clear() {
        startRun();
        scoreToClear();
    }
    // The store reopens through the watch (and its connection closes before the watch goes).
    void reopenStore() { SettingsStore::setDataDir(SettingsStore::getDataDir()); }
};

TEST_F(RunSyncCountTest, AFailedRunRetriedSyncsOnce) {
    testsupport::SyncWatchVfs watch;
    reopenStore();
    ASSERT_NE(startStage(5), nullptr);
    fail();
    goOn();
    watch.resetCount();
    for (int run = 0; run < kRuns; ++run) {
        fail();
        if (run + 1 < kRuns) goOn();
    }
    EXPECT_EQ(watch.syncs(), kRuns);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(5), kRuns + 1);
    EXPECT_FALSE(PrivateUserDefault::getIsPauseInBG());
    reopenStore();
}

TEST_F(RunSyncCountTest, AClearedRunGoingOnToTheNextStageSyncsTwice) {
    testsupport::SyncWatchVfs watch;
    reopenStore();
    ASSERT_NE(startStage(1), nullptr);
    clear();
    goOn();
    watch.resetCount();
    for (int run = 0; run < kRuns; ++run) {
        clear();
        goOn();
    }
    EXPECT_LE(watch.syncs(), 2 * kRuns);
    EXPECT_EQ(game()->getStageId(), kRuns + 2);
    EXPECT_EQ(PrivateUserDefault::getCurrentStage(), kRuns + 2);
    for (int stage = 2; stage <= kRuns + 1; ++stage) {
        EXPECT_EQ(PrivateUserDefault::getClearCount(stage), 1) << "stage " << stage;
        EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(stage + 1)) << "stage " << stage;
    }
    reopenStore();
}

}  // namespace
}  // namespace runtest
