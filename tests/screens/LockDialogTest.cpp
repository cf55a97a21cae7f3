/*
 * Tests the dialogs that unlock a stage or a skin in return for a watched video. A dialog fades
 * in, accepts a tap on unlock, registers itself for the video's outcome and passes a reward on to
 * its delegate, here a journal of strings. The host's reports arrive only when the test pumps
 * them, and a reward follows one frame later, so the order of finish, pump and step matters
 * throughout. The last suite uses the real stage select in place of the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/LockLayer.h"
#include "screens/SkinLockLayer.h"
#include "screens/StageScene.h"
#include "support/HostedGameFixture.h"

namespace {

using desktop::JavaHost;

// Stands in for both delegates and only writes down what it is told, such as "stage 3" or "stage 4
// skin 2". It neither saves progress nor removes the dialog.
struct UnlockJournal : LockDelegate, SkinLockDelegate {
    std::vector<std::string> calls;
    void unlockTouched(int stageId) override {
        calls.push_back("stage " + std::to_string(stageId));
    }
    void unlockSkinTouched(int stageId, int skinId) override {
        calls.push_back("stage " + std::to_string(stageId) + " skin " + std::to_string(skinId));
    }
};

class LockDialogTest : public testsupport::HostedGameFixture {
  protected:
    // 0.35 * 60 = 21 frames, after which the buttons respond.
    static constexpr int kAppearFrames = 21;  // 0.35 s

    // Adds the dialog to the scene with the tag also serving as its z order. The plain pointer
    // returned is not an owner, so after a close the tests look the tag up in the scene and leave
    // the pointer alone.
    template <class Dialog>
    Dialog* present(const engine::RefPtr<Dialog>& dialog, int tag) {
        EXPECT_TRUE(dialog);
        if (!dialog) return nullptr;
        scene->addChild(dialog.get(), tag, tag);
        return dialog.get();
    }
    // Gives null when the frame, the menu or the button is absent, or when the node found is not a
    // menu item.
    static engine::MenuItem* button(VideoUnlockDialog* dialog, int tag) {
        engine::Node* frame = dialog->getChildByTag(VideoUnlockDialog::kTagFrame);
        engine::Node* menu = frame ? frame->getChildByTag(VideoUnlockDialog::kTagMenu) : nullptr;
        return menu ? menu->getChildByTag<engine::MenuItem>(tag) : nullptr;
    }
    void tapUnlock(VideoUnlockDialog* dialog) {
        tapNode(button(dialog, VideoUnlockDialog::kTagUnlockButton));
    }
    void tapClose(VideoUnlockDialog* dialog) {
        tapNode(button(dialog, VideoUnlockDialog::kTagCloseButton));
    }
    static engine::Label* frameLabel(VideoUnlockDialog* dialog, int tag) {
        engine::Node* frame = dialog->getChildByTag(VideoUnlockDialog::kTagFrame);
        return frame ? frame->getChildByTag<engine::Label>(tag) : nullptr;
    }
    // The delegate waiting for a video's outcome, or null when there is none.
    VideoAdDelegate* registered() { return VideoAdUtil_Android::getStaticInstance().getDelegate(); }

    UnlockJournal journal;
};

TEST_F(LockDialogTest, StageDialogNamesTheStageAndTheOneBefore) {
    LockLayer* lock = present(LockLayer::createWithDelegate(&journal, 5), 7);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(frameLabel(lock, 3)->getString(), "第5ステージ");
    EXPECT_EQ(frameLabel(lock, 4)->getString(), "第4ステージをクリアすれば\nプレイできます");
    // No frame has run since the dialog was added, so its frame is still fully transparent.
    EXPECT_EQ(lock->getChildByTag(VideoUnlockDialog::kTagFrame)->getOpacity(), 0);
    // The text names the stage before, and stage 1 has none, so creation gives null.
    EXPECT_EQ(LockLayer::createWithDelegate(&journal, 1), nullptr) << "stage 1 is never locked";
}

TEST_F(LockDialogTest, FrameRisesAndFadesInBeforeTheButtonsWork) {
    LockLayer* lock = present(LockLayer::createWithDelegate(&journal, 2), 7);
    engine::Node* frame = lock->getChildByTag(VideoUnlockDialog::kTagFrame);
    // The frame starts 20 points below its resting height of 240, the middle of a screen 480 high.
    EXPECT_FLOAT_EQ(frame->getPositionY(), 240.f - 20.f);
    // Empties the record, so the count below covers only the taps that follow.
    takeHostCalls();
    tapUnlock(lock);
    tapClose(lock);
    EXPECT_EQ(lock->getParent(), scene.get()) << "close ignored while appearing";
    EXPECT_EQ(countHostCalls("host: showAdVideo()"), 0) << "unlock ignored while appearing";
    step(kAppearFrames);
    EXPECT_TRUE(lock->getIsTapEnabled());
    EXPECT_FLOAT_EQ(frame->getPositionY(), 240.f);
    EXPECT_EQ(frame->getOpacity(), 255);
    tapClose(lock);
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(LockDialogTest, WatchedVideoUnlocksOnceAFrameAfterTheReport) {
    LockLayer* lock = present(LockLayer::createWithDelegate(&journal, 3), 7);
    step(kAppearFrames);
    takeHostCalls();
    tapUnlock(lock);
    EXPECT_EQ(countHostCalls("host: showAdVideo()"), 1);
    // The dialog is registered only from the tap on unlock until the outcome is reported.
    EXPECT_EQ(registered(), lock);
    tapClose(lock);
    EXPECT_EQ(lock->getParent(), scene.get()) << "close ignored while the video shows";

    JavaHost::finishVideo();  // watched to the end, then closed
    // The pump ends the registration at once, but the journal stays empty until a frame has run.
    JavaHost::pump();
    EXPECT_TRUE(journal.calls.empty()) << "the reward comes 1/60 s later";
    EXPECT_EQ(registered(), nullptr);
    step();
    EXPECT_EQ(journal.calls, std::vector<std::string>{"stage 3"});
    // Two seconds of frames show that the reward is not repeated.
    step(120);
    EXPECT_EQ(journal.calls.size(), 1u);
    // The dialog can still be read here, because with a delegate present it leaves its own removal
    // to that delegate.
    EXPECT_EQ(lock->getChildByTag(VideoUnlockDialog::kTagFailureLabel), nullptr);
}

TEST_F(LockDialogTest, EarlyCloseShowsTheFailureAndTheDialogIsReadyAgain) {
    SkinLockLayer* lock = present(SkinLockLayer::createWithDelegate(&journal, 4, 2), 10);
    step(kAppearFrames);
    tapUnlock(lock);
    JavaHost::closeVideo();
    // No step is needed after this pump: unlike a reward, the failure shows as soon as the report
    // arrives.
    JavaHost::pump();
    auto* failure = lock->getChildByTag<engine::Label>(VideoUnlockDialog::kTagFailureLabel);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getString(), "動画視聴に失敗しました");
    // 0.85 * 480 puts the label at a height of 408.
    EXPECT_FLOAT_EQ(failure->getPositionY(), 0.85f * 480.f);
    EXPECT_TRUE(lock->getIsTapEnabled());
    EXPECT_EQ(registered(), nullptr);
    step(60);
    EXPECT_NE(lock->getChildByTag(VideoUnlockDialog::kTagFailureLabel), nullptr) << "shown for 1 s";
    // 60 + 19 = 79 frames in all, one more than the 78 that 1 s plus a 0.3 s fade take, which
    // leaves a frame for the removal.
    step(19);
    EXPECT_EQ(lock->getChildByTag(VideoUnlockDialog::kTagFailureLabel), nullptr)
        << "then a 0.3 s fade";
    EXPECT_TRUE(journal.calls.empty());

    tapUnlock(lock);  // a second try works the same way
    JavaHost::finishVideo();
    JavaHost::pump();
    step();
    EXPECT_EQ(journal.calls, std::vector<std::string>{"stage 4 skin 2"});
}

TEST_F(LockDialogTest, WithoutAVideoTheUnlockWaitsForTheHostsReport) {
    // Set and pumped before the dialog is built, so that its unlock button starts out disabled.
    JavaHost::setVideoAvailable(false);
    JavaHost::pump();
    LockLayer* lock = present(LockLayer::createWithDelegate(&journal, 2), 7);
    step(kAppearFrames);
    engine::MenuItem* unlock = button(lock, VideoUnlockDialog::kTagUnlockButton);
    EXPECT_FALSE(unlock->isEnabled());
    takeHostCalls();
    // Called directly because a disabled button would not pass a tap on. It shows that the method
    // itself also refuses while there is no video.
    lock->unlockTouched();
    EXPECT_EQ(countHostCalls("host: showAdVideo()"), 0);

    engine::LogCapture log(true);
    JavaHost::setVideoAvailable(true);
    JavaHost::pump();
    // The logged text is a full method signature, so it also shows that the stage dialog's own
    // handler received the report.
    EXPECT_TRUE(log.contains("virtual void LockLayer::onReportVideoAdAvailable()"));
    EXPECT_TRUE(unlock->isEnabled());
    tapUnlock(lock);
    EXPECT_EQ(countHostCalls("host: showAdVideo()"), 1);
}

TEST_F(LockDialogTest, ARemovedDialogIsNeverCalledBack) {
    LockLayer* lock = present(LockLayer::createWithDelegate(&journal, 2), 7);
    step(kAppearFrames);
    tapUnlock(lock);
    ASSERT_EQ(registered(), lock);
    // Taking the dialog out of the scene must end its registration, or the report that comes later
    // would reach an object that may be gone.
    lock->removeFromParent(true);  // e.g. its scene is replaced while the video shows
    EXPECT_EQ(registered(), nullptr);
    JavaHost::finishVideo();
    JavaHost::pump();
    // A reward comes one frame after its report, so five frames are enough to catch a wrong one.
    step(5);
    EXPECT_TRUE(journal.calls.empty());
}

TEST_F(LockDialogTest, TouchesOutsideTheButtonsAreLoggedAndSwallowed) {
    SkinLockLayer* lock = present(SkinLockLayer::createWithDelegate(&journal, 1, 1), 10);
    step(kAppearFrames);
    engine::LogCapture log(true);
    // A point near the corner, away from both buttons. The dialog logs the touch and stays open.
    tap(5.f, 5.f);
    EXPECT_TRUE(log.contains("SkinLockLayer::onTouchBegan"));
    EXPECT_EQ(lock->getParent(), scene.get());
}

TEST_F(LockDialogTest, SkinDialogPreviewsTheSkin) {
    SkinLockLayer* lock = present(SkinLockLayer::createWithDelegate(&journal, 12, 3), 10);
    EXPECT_EQ(frameLabel(lock, 4)->getString(),
              "第12ステージを3回クリアすると\nアンロックできます");
    auto* preview =
        lock->getChildByTag(VideoUnlockDialog::kTagFrame)->getChildByTag<engine::Sprite>(3);
    ASSERT_NE(preview, nullptr);
    // The sprite carries the skin's base colour, and its two child pictures share the line colour.
    EXPECT_EQ(preview->getColor(), engine::Color3B(255, 249, 242));
    ASSERT_EQ(preview->getChildrenCount(), 2u);
    for (const auto& picture : preview->getChildren())
        EXPECT_EQ(picture->getColor(), engine::Color3B(204, 0, 102));

    // Uses tag 11 because the first dialog is still in the scene under tag 10.
    SkinLockLayer* rainbow = present(SkinLockLayer::createWithDelegate(&journal, 12, 9), 11);
    auto* black =
        rainbow->getChildByTag(VideoUnlockDialog::kTagFrame)->getChildByTag<engine::Sprite>(3);
    EXPECT_EQ(black->getColor(), engine::Color3B(0, 0, 0));
    // The colour cycle starts from white and needs a few frames to move away from it.
    step(3);
    for (const auto& picture : black->getChildren()) {
        EXPECT_NE(picture->getColor(), engine::Color3B(255, 255, 255))
            << "frame and rope cycle the rainbow";
        EXPECT_EQ(picture->getNumberOfRunningActions(), 1u);
    }
    // Skins run from 0 to 9 and stages start at 1, so skin 10 and stage 0 are both refused with
    // null.
    EXPECT_EQ(SkinLockLayer::createWithDelegate(&journal, 12, 10), nullptr);
    EXPECT_EQ(SkinLockLayer::createWithDelegate(&journal, 0, 3), nullptr);
}

// With nobody to take the reward, the dialog removes itself in the frame where the reward would
// have been given.
TEST_F(LockDialogTest, WithoutADelegateARewardedDialogCloses) {
    LockLayer* lock = present(LockLayer::createWithDelegate(nullptr, 2), 7);
    step(kAppearFrames);
    tapUnlock(lock);
    JavaHost::finishVideo();
    JavaHost::pump();
    step();
    EXPECT_EQ(scene->getChildByTag(7), nullptr);
}

// Adds nothing to the dialog fixture; it only puts the stage select test under a suite name of its
// own.
class StageUnlockTest : public LockDialogTest {};

TEST_F(StageUnlockTest, AWatchedVideoOpensTheStageInAFreshStageSelect) {
    // Stage 1 has to be open first, so that the stage select offers stage 3 for unlocking.
    PrivateUserDefault::setStageUnlocked(1, true);
    show(StageScene::createScene(false));
    StageScene* stages = runningLayer<StageScene>(StageScene::kSceneTag);
    step();
    tapNode(stages->getStageButton(3));
    auto* lock = stages->getChildByTag<LockLayer>(StageScene::kTagLockLayer);
    ASSERT_NE(lock, nullptr);
    step(kAppearFrames);
    tapUnlock(lock);
    JavaHost::finishVideo();
    JavaHost::pump();
    step();
    EXPECT_TRUE(PrivateUserDefault::getStageUnlocked(3));
    // The dialog leaves the old scene in the reward's frame; the fresh stage select is there only
    // once the transition has finished.
    EXPECT_EQ(stages->getChildByTag(StageScene::kTagLockLayer), nullptr);
    finishTransition();
    StageScene* fresh = runningLayer<StageScene>(StageScene::kSceneTag);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, stages);
    EXPECT_FALSE(fresh->getWithAdSplash());
    // Stage 3 is open now and takes a slot: 2 and 4 are offered, 5 no longer.
    EXPECT_TRUE(fresh->getStageButton(3)->isEnabled());
    EXPECT_TRUE(fresh->getStageButton(4)->isEnabled());
    EXPECT_FALSE(fresh->getStageButton(5)->isEnabled());
}

}  // namespace
