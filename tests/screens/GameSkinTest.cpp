/*
 * Drives the skin selector and its lock dialog over a real game scene, using taps and a simulated
 * video. Each test opens the selector from the help layer, picks a skin, then checks both the
 * saved progress and what is left on screen. Choosing a skin replaces the game scene, so the tests
 * keep a pointer to the old one and wait for the transition before looking at the new one. Video
 * results need a pump of the Java host, and the reward needs one more frame after that.
 */
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "game/GameScene.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/HelpLayer.h"
#include "screens/SkinLayer.h"
#include "screens/SkinLockLayer.h"
#include "support/HostedGameFixture.h"

namespace {

using desktop::JavaHost;

// The skin pop-ups as a run opens them: from the help layer's skin button, over the game scene.
class GameSkinTest : public testsupport::HostedGameFixture {
  protected:
    static constexpr int kStage = 1;  // a bars stage

    // With a best skin of 3 and only skin 1 open here, skins 0 and 1 can be chosen, while 2 and 3
    // ask for a video.
    void SetUp() override {
        HostedGameFixture::SetUp();
        // Skin 3 unlocked in another stage, only skin 1 here.
        PrivateUserDefault::setStageUnlocked(kStage, true);
        PrivateUserDefault::setMaxUnlockedSkin(3);
        PrivateUserDefault::setUnlockedSkin(kStage, 1);
        PrivateUserDefault::setCurrentSkin(kStage, 1);
    }
    // Looks the scene up afresh at each call, so after a restart it gives the new scene and not
    // the one a test began with.
    GameScene* game() { return runningLayer<GameScene>(GameScene::kTagInScene); }
    // Uses EXPECT with an early return because the ASSERT macros of GoogleTest work only in
    // functions that return void. Callers have to check for null.
    SkinLayer* openSkins() {
        show(GameScene::createScene(kStage, GameScene::Start));
        step(2);
        auto* help = game()->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer);
        EXPECT_NE(help, nullptr);
        if (!help) return nullptr;
        auto* menu = help->getChildByTag<engine::Menu>(HelpLayer::kTagSkinMenu);
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        tapNode(menu->getChildren().front().get());
        auto* skins = game()->getChildByTag<SkinLayer>(GameScene::kTagSkinLayer);
        EXPECT_NE(skins, nullptr);
        if (skins) {
            EXPECT_EQ(skins->getLocalZOrder(), 9);
        }
        // The length of the slide in frames plus one, because the buttons do not take taps until
        // the board is in.
        step(SkinLayer::kSlideSeconds * 60 + 1);
        return skins;
    }
    static engine::MenuItem* skinButton(SkinLayer* skins, int skin) {
        engine::Node* board = skins->getChildByTag(SkinLayer::kTagBoard);
        return board->getChildByTag(SkinLayer::kTagMenu)->getChildByTag<engine::MenuItem>(skin);
    }
    SkinLockLayer* openLock(SkinLayer* skins, int skin) {
        tapNode(skinButton(skins, skin));
        auto* lock = game()->getChildByTag<SkinLockLayer>(GameScene::kTagSkinLockLayer);
        EXPECT_NE(lock, nullptr);
        // The dialog takes 0.35 s to appear, which is 21 frames, and its buttons ignore taps until
        // then; one frame is added.
        step(22);
        return lock;
    }
    void tapUnlock(SkinLockLayer* lock) {
        engine::Node* menu = lock->getChildByTag(VideoUnlockDialog::kTagFrame)
                                 ->getChildByTag(VideoUnlockDialog::kTagMenu);
        tapNode(menu->getChildByTag(VideoUnlockDialog::kTagUnlockButton));
    }
};

TEST_F(GameSkinTest, ChoosingAnUnlockedSkinRestartsTheStageWithIt) {
    SkinLayer* skins = openSkins();
    ASSERT_NE(skins, nullptr);
    GameScene* before = game();
    tapNode(skinButton(skins, 0));
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(kStage), 0);
    // The selector leaves the old scene with the tap itself, before the transition has finished.
    EXPECT_EQ(before->getChildByTag(GameScene::kTagSkinLayer), nullptr);
    finishTransition();
    ASSERT_NE(game(), nullptr);
    EXPECT_NE(game(), before);
    EXPECT_EQ(game()->getSkinColorId(), 0);
}

TEST_F(GameSkinTest, AWatchedVideoUnlocksEverySkinEarnedElsewhereOnce) {
    SkinLayer* skins = openSkins();
    ASSERT_NE(skins, nullptr);
    SkinLockLayer* lock = openLock(skins, 2);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getSkinId(), 2);
    // Skin 3 is locked here as well, so this tap would open a second dialog if the first let it
    // through. Getting the same pointer back shows that it did not.
    tapNode(skinButton(skins, 3));
    EXPECT_EQ(game()->getChildByTag<SkinLockLayer>(GameScene::kTagSkinLockLayer), lock)
        << "one dialog at a time";

    tapUnlock(lock);
    JavaHost::finishVideo();
    // Pumping delivers the host's report without running a frame, which is why the skin is still
    // locked on the next line.
    JavaHost::pump();
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(kStage), 1) << "1/60 s later";
    // Taken before the step, because the reward in that frame asks for a new game scene.
    GameScene* before = game();
    step();
    // The video was watched for skin 2, yet the stage now goes up to 3, the best of any stage. The
    // current skin becomes 2, the one that was tapped.
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(kStage), 3) << "up to the best skin of any stage";
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(kStage), 2);
    EXPECT_EQ(before->getChildByTag(GameScene::kTagSkinLockLayer), nullptr);
    EXPECT_EQ(before->getChildByTag(GameScene::kTagSkinLayer), nullptr);
    finishTransition();
    EXPECT_EQ(game()->getSkinColorId(), 2);
    // Two more seconds of frames would bring out a reward that was given a second time.
    step(120);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(kStage), 2);
}

TEST_F(GameSkinTest, AVideoClosedEarlyLeavesTheSkinLocked) {
    SkinLayer* skins = openSkins();
    ASSERT_NE(skins, nullptr);
    SkinLockLayer* lock = openLock(skins, 3);
    tapUnlock(lock);
    JavaHost::closeVideo();
    JavaHost::pump();
    step();
    auto* failure = lock->getChildByTag<engine::Label>(VideoUnlockDialog::kTagFailureLabel);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getString(), "動画視聴に失敗しました");
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(kStage), 1);
    // Called directly, not through a tap, so only the closing is tested: the dialog goes and the
    // selector below remains.
    lock->closeTouched();
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagSkinLockLayer), nullptr);
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagSkinLayer), skins)
        << "the selector stays under it";
}

}  // namespace
