/*
 * Runs the title scene inside the hosted game and checks its layout, where its buttons lead, the
 * saved sound setting, the share text and when adverts are asked for. The scene is opened either
 * as at launch or as on a return, and that choice decides whether an interstitial may follow. The
 * fixture replaces the wall clock so that the pacing of interstitials never stands in the way.
 * Results are read from the running layer, the recorded audio calls and the recorded host calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameApp.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "screens/StageScene.h"
#include "screens/StoreLinks.h"
#include "screens/TitleScene.h"
#include "support/HostedGameFixture.h"
#include "support/JvmSanitizerOptions.h"
#include "tutorial/TutorialScene.h"

namespace {

using engine::Color3B;

class TitleSceneTest : public testsupport::HostedGameFixture {
  protected:
    void SetUp() override {
        HostedGameFixture::SetUp();
        // Long after any earlier interstitial, so the pacing would allow one now.
        static std::time_t now = 2000000000;
        // The variable is static because the fixture is built anew for each test while the advert
        // object is shared. Each test so starts 100000 s after the one before, and 1000 s after
        // the launch time recorded below.
        now += 100000;
        clock = now;
        // The lambda reads the clock member through this, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::setWallClock([this] { return clock; });
        AdInterstitialUtil::getInstance()->recordLaunchTime();
        clock += 1000;
    }
    void TearDown() override {
        engine::setWallClock(nullptr);
        HostedGameFixture::TearDown();
    }
    TitleScene* open(bool startingUp) {
        show(TitleScene::sceneWithStartingUp(startingUp));
        return runningLayer<TitleScene>(TitleScene::kSceneTag);
    }
    // Gives null when the menu is absent or the child is no menu item, so a test can assert on the
    // result.
    static engine::MenuItem* item(TitleScene* title, int menuTag, int itemTag) {
        engine::Node* menu = title->getChildByTag(menuTag);
        return menu ? menu->getChildByTag<engine::MenuItem>(itemTag) : nullptr;
    }
    static engine::MenuItemToggle* soundToggle(TitleScene* title) {
        return dynamic_cast<engine::MenuItemToggle*>(
            item(title, TitleScene::kTagSystemMenu, TitleScene::kTagSoundToggle));
    }
    // Reads the item for the current state, so the colour follows the toggle and not a fixed icon.
    static Color3B soundIconColour(TitleScene* title) {
        auto* state = dynamic_cast<engine::MenuItemSprite*>(soundToggle(title)->getSelectedItem());
        return state->getNormalImage()->getColor();
    }
    int audioCalls(const std::string& op) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& call : engine::AudioEngine::getInstance().getCalls()) n += call.op == op;
        return n;
    }

    std::time_t clock = 0;
};

TEST_F(TitleSceneTest, LayoutFollowsTheWindow) {
    TitleScene* title = open(true);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getChildByTag(TitleScene::kTagBackground), nullptr);
    // In a window of 320 by 480 the title stands at three quarters of the height, play in the
    // middle and the system buttons at one quarter, spread over the quarters of the width.
    EXPECT_EQ(title->getChildByTag(TitleScene::kTagTitle)->getPosition(),
              engine::Vec2(160.f, 360.f));
    EXPECT_EQ(item(title, TitleScene::kTagPlayMenu, TitleScene::kTagPlayButton)->getPosition(),
              engine::Vec2(160.f, 240.f));
    EXPECT_EQ(soundToggle(title)->getPosition(), engine::Vec2(80.f, 120.f));
    EXPECT_EQ(item(title, TitleScene::kTagSystemMenu, TitleScene::kTagRankingButton)->getPosition(),
              engine::Vec2(160.f, 120.f));
    EXPECT_EQ(item(title, TitleScene::kTagSystemMenu, TitleScene::kTagTwitterButton)->getPosition(),
              engine::Vec2(240.f, 120.f));
    engine::Node* tutorialMenu = title->getChildByTag(TitleScene::kTagTutorialMenu);
    ASSERT_NE(tutorialMenu, nullptr);
    const engine::Node* tutorial = tutorialMenu->getChildren().front().get();
    EXPECT_FLOAT_EQ(tutorial->getPositionX(), 0.6f * tutorial->getContentSize().width);
    EXPECT_FLOAT_EQ(tutorial->getPositionY(), 0.95f * 480.f);
    // Tag and drawing order are the same number for these five children, so changing one means
    // changing the other.
    for (int tag = 1; tag <= 5; ++tag) EXPECT_EQ(title->getChildByTag(tag)->getLocalZOrder(), tag);
}

TEST_F(TitleSceneTest, PlayOpensTheTutorialOnToTheStageSelectWhileItWasNeverOpened) {
    TitleScene* title = open(true);
    // No tutorial flag is stored here, which is what sends play to the tutorial first. The
    // tutorial carries its next scene with it, so it can go on to the stage select or back to the
    // title.
    tapNode(item(title, TitleScene::kTagPlayMenu, TitleScene::kTagPlayButton));
    EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1);
    finishTransition();
    auto* tutorial = runningLayer<TutorialScene>(TutorialScene::kTagInScene);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTransitionScene(), TutorialScene::kTransitionToStageSelect);
}

TEST_F(TitleSceneTest, PlayGoesStraightToTheStageSelectOnceTheTutorialWasOpened) {
    PrivateUserDefault::setIsTutorialDone(true);
    TitleScene* title = open(true);
    // Opened after the scene, so only messages from pressing play are captured.
    engine::LogCapture log(true);
    title->startTouched();
    EXPECT_FALSE(log.contains("tutorial"));
    finishTransition();
    auto* stages = runningLayer<StageScene>(StageScene::kSceneTag);
    ASSERT_NE(stages, nullptr);
    EXPECT_FALSE(stages->getWithAdSplash());
}

TEST_F(TitleSceneTest, TutorialButtonOpensTheTutorialBackToTheTitle) {
    // The flag changes only where play leads; this button opens the tutorial even when it is done.
    PrivateUserDefault::setIsTutorialDone(true);
    TitleScene* title = open(true);
    title->tutorialTouched();
    finishTransition();
    auto* tutorial = runningLayer<TutorialScene>(TutorialScene::kTagInScene);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getTransitionScene(), TutorialScene::kTransitionToTitle);
}

TEST_F(TitleSceneTest, SoundToggleSavesItsStateAndTurningOffStopsMusic) {
    TitleScene* title = open(true);
    engine::MenuItemToggle* sound = soundToggle(title);
    ASSERT_NE(sound, nullptr);
    // Index 0 is sound on with a white icon, index 1 is sound off with a grey one.
    EXPECT_EQ(sound->getSelectedIndex(), 0u);
    EXPECT_EQ(soundIconColour(title), Color3B(255, 255, 255));

    tapNode(sound);
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(soundIconColour(title), Color3B(166, 166, 166));
    EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1);
    tapNode(sound);
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(soundIconColour(title), Color3B(255, 255, 255));
    // The count covers the whole test, so 1 here means the second tap added no stop.
    EXPECT_EQ(audioCalls("stopBackgroundMusic"), 1) << "turning it on stops nothing";
}

TEST_F(TitleSceneTest, ALaunchWithSoundOffShowsTheGreyIcon) {
    // Stored before opening, since the toggle takes its first state from the saved setting.
    PrivateUserDefault::setSound(false);
    TitleScene* title = open(true);
    EXPECT_EQ(soundToggle(title)->getSelectedIndex(), 1u);
    EXPECT_EQ(soundIconColour(title), Color3B(166, 166, 166));
}

TEST_F(TitleSceneTest, ShareTextNamesTheGameTwiceAndItsStorePage) {
    const std::string title = "トワインステップ";
    EXPECT_EQ(TitleScene::shareText(engine::Platform::Android),
              "Android アプリゲーム「" + title + "」 #" + title + " " + kStoreUrlAndroid);
    const std::string ios = "iPhone アプリゲーム「" + title + "」 #" + title + " " + kStoreUrlIos;
    EXPECT_EQ(TitleScene::shareText(engine::Platform::IPhone), ios);
    EXPECT_EQ(TitleScene::shareText(engine::Platform::IPad), ios);
    // A platform without a store page gives an empty text.
    EXPECT_EQ(TitleScene::shareText(engine::Platform::Other), "");

    TitleScene* scene = open(true);
    takeHostCalls();
    tapNode(item(scene, TitleScene::kTagSystemMenu, TitleScene::kTagTwitterButton));
    // The host runs as Android here, so the tap must pass on exactly the Android text.
    EXPECT_EQ(countHostCalls("host: launchTwitter(\"" +
                             TitleScene::shareText(engine::Platform::Android) + "\")"),
              1);
}

TEST_F(TitleSceneTest, RankingOpensEveryLeaderboard) {
    TitleScene* title = open(true);
    takeHostCalls();
    tapNode(item(title, TitleScene::kTagSystemMenu, TitleScene::kTagRankingButton));
    EXPECT_EQ(countHostCalls("host: showAllLeaderBoard()"), 1);
}

TEST_F(TitleSceneTest, TheAppOpensOnTheTitleInStartingUpMode) {
    // The fixture has already set up a director; the reset lets the app launch as if nothing had
    // run. The title is then the first scene and has none to fade from.
    engine::Director::getInstance().reset();
    GameApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* title = runningLayer<TitleScene>(TitleScene::kSceneTag);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->getStartingUp());
    EXPECT_FALSE(engine::Director::getInstance().isInTransition());
}

TEST_F(TitleSceneTest, AtLaunchNoInterstitialIsAskedFor) {
    takeHostCalls();
    open(true);
    // Two seconds, well past the 0.15 s after which a returning title asks. The clock would allow
    // an interstitial, so its absence comes from the launch mode alone.
    step(120);
    const std::vector<std::string> calls = takeHostCalls();
    EXPECT_EQ(count(calls, "host: showAdSplash(1)"), 0);
    EXPECT_EQ(count(calls, "host: showIconAd(1)"), 2) << "on entering and after the transition";
}

TEST_F(TitleSceneTest, ReturningToTheTitleChecksTheInterstitial015SecondsAfterTheFade) {
    open(true);
    engine::Director::getInstance().replaceScene(TitleScene::createScene().get(),
                                                 TitleScene::kFadeSeconds);
    finishTransition();
    takeHostCalls();
    // Eight frames are 0.133 s, just too early; the ninth reaches 0.15 s and brings the request.
    step(8);
    EXPECT_EQ(countHostCalls("host: showAdSplash(1)"), 0);
    step();
    EXPECT_EQ(countHostCalls("host: showAdSplash(1)"), 1);
}

}  // namespace
