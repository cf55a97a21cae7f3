// The tutorial's three pop-ups on their own, reporting to a recording delegate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "tutorial/TutorialEndingLayer.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialSkipLayer.h"

namespace tutorialtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window's size in points, from which the expected positions are worked out.
constexpr float kW = 320.f;
constexpr float kH = 480.f;
constexpr int kPressFrames = 12;
// 8 frames are about 0.13 s, enough for the help overlay's 0.1 s fade.
constexpr int kFadeFrames = 8;

// Records each report, and whether the reporting overlay was still open when it came.
class RecordingDelegate : public SkipDelegate,
                          public TutorialHelpDelegate,
                          public TutorialEndingDelegate {
  public:
    // The help overlay takes the position of its own skip button from this menu.
    engine::Menu* getSkipMenu() override { return skipMenu.get(); }
    void startGame() override { record("startGame"); }
    void endTouched() override { record("endTouched"); }
    void restartTouched() override { record("restartTouched"); }

    void record(const char* what) {
        calls.push_back(what);
        // An overlay with a parent is still in the scene. This tells a report sent before closing
        // from one sent after it.
        openWhenCalled.push_back(overlay && overlay->getParent() != nullptr);
    }

    // Serves as a position to copy and is not added to the scene.
    engine::RefPtr<engine::Menu> skipMenu = engine::Menu::create();
    // Not owned; show() sets it to the overlay shown last.
    engine::Node* overlay = nullptr;
    std::vector<std::string> calls;
    // Runs parallel to `calls`: entry i tells whether the overlay was open at report i.
    std::vector<bool> openWhenCalled;
};

class TutorialOverlaysTest : public TutorialFixture {
  protected:
    void SetUp() override {
        TutorialFixture::SetUp();
        // These tests open no tutorial scene, so the sheet with the overlays' pictures is loaded
        // here.
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(TutorialScene::kSheet));
        // An uneven position away from the origin, so a match can't come from a default.
        delegate.skipMenu->setPosition(55.5f, 449.f);
        // A layer below the pop-ups, which must never hear a touch while one is open.
        below = engine::Layer::create();
        scene->addChild(below.get(), 0);
        auto listener = engine::TouchListenerAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<engine::Touch*>&) { ++touchesBelow; };
        // Touches are offered by drawing order, so the pop-up at 9 gets them before this layer at
        // 0. A count above zero means that a touch got through.
        engine::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(
            listener, below.get());
        // Drops the calls made during set-up, as the tests compare the whole record.
        takeHostCalls();
    }
    // Adds the overlay above the touch-counting layer and makes it the one the delegate watches.
    // The scene owns it from then on, so a test that looks at it after it closes must hold a
    // RefPtr of its own.
    template <class T>
    T* show(const engine::RefPtr<T>& overlay) {
        EXPECT_TRUE(overlay);
        scene->addChild(overlay.get(), 9);
        delegate.overlay = overlay.get();
        return overlay.get();
    }
    static engine::Node* firstItem(engine::Node* overlay, int menuTag) {
        return overlay->getChildByTag(menuTag)->getChildren().front().get();
    }
    // The bounding box is in the parent's coordinates. Just its origin is converted, so the size
    // is right as long as no ancestor is scaled or turned.
    static engine::Rect worldBox(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        const engine::Node* parent = node->getParent();
        return engine::Rect(parent->convertToWorldSpace(box.origin), box.size);
    }

    RecordingDelegate delegate;
    engine::RefPtr<engine::Layer> below;
    int touchesBelow = 0;
};

TEST_F(TutorialOverlaysTest, EveryOverlayDimsTheWholeWindowAtTagOne) {
    const std::vector<engine::RefPtr<ModalLayer>> overlays = {
        TutorialHelpLayer::createWithDelegate(&delegate),
        TutorialSkipLayer::createWithDelegate(&delegate),
        TutorialEndingLayer::createWithDelegate(&delegate),
    };
    for (const auto& overlay : overlays) {
        ASSERT_TRUE(overlay);
        auto* dimming = overlay->getChildByTag<engine::LayerColor>(1);
        ASSERT_NE(dimming, nullptr);
        EXPECT_EQ(dimming->getLocalZOrder(), 1);
        EXPECT_EQ(dimming->getColor(), engine::Color3B::black());
        EXPECT_EQ(dimming->getOpacity(), 128);
        EXPECT_EQ(dimming->getContentSize(), engine::Size(kW, kH));
        // Children are stacked in the order of their tags, so the dimming at 1 lies below those
        // with higher tags.
        for (const auto& child : overlay->getChildren())
            EXPECT_EQ(child->getLocalZOrder(), child->getTag());
    }
}

TEST_F(TutorialOverlaysTest, HelpShowsItsPicturesAroundTheHowToAndBlinksTheStartCall) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(&delegate));
    const engine::Rect how =
        help->getChildByTag(TutorialHelpLayer::kTagHelpPicture)->getBoundingBox();
    EXPECT_FLOAT_EQ(how.getMidX(), kW / 2);
    EXPECT_FLOAT_EQ(how.getMidY(), kH / 2);
    const engine::Rect title = help->getChildByTag(TutorialHelpLayer::kTagTitle)->getBoundingBox();
    EXPECT_FLOAT_EQ(title.getMidX(), kW / 2);
    EXPECT_FLOAT_EQ(title.getMinY(), how.getMaxY() + 5.f);
    engine::Node* start = help->getChildByTag(TutorialHelpLayer::kTagStartCall);
    // The start call's lower edge lies 40 points below the picture's lower edge.
    EXPECT_FLOAT_EQ(start->getBoundingBox().getMinY(), how.getMinY() - 40.f);
    // One blink takes 90 frames, or 1.5 s: after 45 the opacity is down to 51, a fifth of 255, and
    // after 45 more it is full again.
    step(45);
    EXPECT_EQ(start->getOpacity(), 51);
    step(45);
    EXPECT_EQ(start->getOpacity(), 255);
}

TEST_F(TutorialOverlaysTest, HelpSkipButtonStandsOnTheScenesAtFullSizeExceptOnIPad) {
    struct Case {
        engine::Platform platform;
        float scale;
    };
    for (const Case c : {Case{engine::Platform::Android, 1.f}, Case{engine::Platform::IPhone, 1.f},
                         Case{engine::Platform::IPad, 0.75f}}) {
        // The platform is set before the overlay is built, so a new one is made for each case
        // instead of changing an old one.
        engine::Director::getInstance().setPlatform(c.platform);
        engine::RefPtr<TutorialHelpLayer> help = TutorialHelpLayer::createWithDelegate(&delegate);
        ASSERT_TRUE(help);
        engine::Node* menu = help->getChildByTag(TutorialHelpLayer::kTagSkipMenu);
        EXPECT_EQ(menu->getPosition(), delegate.skipMenu->getPosition());
        EXPECT_FLOAT_EQ(firstItem(help.get(), TutorialHelpLayer::kTagSkipMenu)->getScale(),
                        c.scale);
    }
    // The director is shared, so the platform is put back for the tests that follow.
    engine::Director::getInstance().setPlatform(engine::Platform::Android);
}

TEST_F(TutorialOverlaysTest, ATapAnywhereOnTheHelpFadesItStartsThePlayOnceAndClosesIt) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(&delegate));
    // Closing takes the overlay out of the scene, which may hold the last reference; this one
    // keeps it readable below.
    engine::RefPtr<TutorialHelpLayer> keep(help);
    tap(200.f, 50.f);
    // Lands while the first tap's fade is running and must not start the play again.
    tap(250.f, 300.f);
    EXPECT_LT(help->getChildByTag(TutorialHelpLayer::kTagHelpPicture)->getDisplayedOpacity(), 255)
        << "fading with the overlay";
    step(kFadeFrames);
    EXPECT_THAT(delegate.calls, ElementsAre("startGame"));
    // The play is started while the overlay is still in the scene, and the overlay leaves after
    // that.
    EXPECT_THAT(delegate.openWhenCalled, ElementsAre(true));
    EXPECT_EQ(help->getParent(), nullptr);
    EXPECT_EQ(touchesBelow, 0);
    // The record holds this one call, so showing the help made no such call, unlike the skip
    // question.
    EXPECT_THAT(takeHostCalls(), ElementsAre("host: showIconAd(0)")) << "hidden when it leaves";
}

TEST_F(TutorialOverlaysTest, TheHelpSkipButtonLeavesWithoutStartingAndLaterTapsCountForNothing) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(&delegate));
    tapNode(firstItem(help, TutorialHelpLayer::kTagSkipMenu));
    // The same tap starts the play in the test above; after the skip button it must be ignored.
    tap(200.f, 50.f);
    step(kPressFrames);
    EXPECT_THAT(delegate.calls, ElementsAre("endTouched"));
    EXPECT_EQ(help->getParent(), scene.get()) << "the scene is replaced instead";
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(TutorialOverlaysTest, SkipQuestionButtonsReportFirstAndThenClose) {
    struct Case {
        int button;
        const char* report;
    };
    for (const Case c : {Case{TutorialSkipLayer::kTagNoButton, "restartTouched"},
                         Case{TutorialSkipLayer::kTagYesButton, "endTouched"}}) {
        SCOPED_TRACE(c.report);
        // Both rounds share one delegate, so the first round's reports are cleared.
        delegate.calls.clear();
        delegate.openWhenCalled.clear();
        TutorialSkipLayer* question = show(TutorialSkipLayer::createWithDelegate(&delegate));
        engine::RefPtr<TutorialSkipLayer> keep(question);
        // Taking the call made on entering leaves the record empty, so the check at the end of the
        // round sees the one made on leaving.
        EXPECT_THAT(takeHostCalls(), ElementsAre("host: showIconAd(0)")) << "on entering";
        engine::Node* menu = question->getChildByTag(TutorialSkipLayer::kTagMenu);
        tapNode(menu->getChildByTag(c.button));
        // No frames are stepped after the tap: this button reports at once, while the help's skip
        // button is given 12 frames.
        EXPECT_THAT(delegate.calls, ElementsAre(c.report));
        EXPECT_THAT(delegate.openWhenCalled, ElementsAre(true));
        EXPECT_EQ(question->getParent(), nullptr);
        EXPECT_THAT(takeHostCalls(), ElementsAre("host: showIconAd(0)")) << "on leaving";
    }
}

TEST_F(TutorialOverlaysTest, SkipQuestionSitsInTheLowerHalfWithItsButtonsSideBySide) {
    TutorialSkipLayer* question = show(TutorialSkipLayer::createWithDelegate(&delegate));
    const engine::Rect text =
        question->getChildByTag(TutorialSkipLayer::kTagQuestion)->getBoundingBox();
    EXPECT_FLOAT_EQ(text.getMidX(), kW / 2);
    EXPECT_FLOAT_EQ(text.getMinY(), kH / 2);
    engine::Node* menu = question->getChildByTag(TutorialSkipLayer::kTagMenu);
    const engine::Rect no = worldBox(menu->getChildByTag(TutorialSkipLayer::kTagNoButton));
    const engine::Rect yes = worldBox(menu->getChildByTag(TutorialSkipLayer::kTagYesButton));
    EXPECT_FLOAT_EQ(yes.getMinX() - no.getMaxX(), 12.5f);
    // The outer edges of the pair are equally far from the middle of the window, whatever the two
    // widths are.
    EXPECT_FLOAT_EQ(0.5f * (no.getMinX() + yes.getMaxX()), kW / 2);
    // The centre stands three quarters of a button above 120, a quarter of the height. A button 40
    // high would have its centre at 150 and its lower edge at 130.
    EXPECT_FLOAT_EQ(yes.getMidY(), 0.25f * kH + 0.75f * yes.size.height);
}

TEST_F(TutorialOverlaysTest, TapsBesideTheButtonsAreSwallowedAndOnlyLogged) {
    struct Case {
        // Keeps the overlay alive after the loop has removed it from the scene.
        engine::RefPtr<ModalLayer> overlay;
        const char* line;
    };
    const Case cases[] = {
        {TutorialSkipLayer::createWithDelegate(&delegate), "TutorialSkipLayer::onTouchBegan"},
        {TutorialEndingLayer::createWithDelegate(&delegate), "TutorialEndingLayer::onTouchBegan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        show(c.overlay);
        // A new capture for each round, so the count of 1 comes from this round's tap.
        engine::LogCapture log(true);
        // Near the lower left corner, beside the buttons but still on the overlay.
        tap(20.f, 20.f);
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_THAT(delegate.calls, IsEmpty());
        EXPECT_EQ(c.overlay->getParent(), scene.get());
        EXPECT_EQ(touchesBelow, 0);
        // A tap beside the buttons leaves the overlay open, so it is removed by hand before the
        // next one is shown.
        c.overlay->removeFromParent();
    }
}

TEST_F(TutorialOverlaysTest, TheClosingOverlayCongratulatesAndItsButtonReportsThenCloses) {
    TutorialEndingLayer* ending = show(TutorialEndingLayer::createWithDelegate(&delegate));
    engine::RefPtr<TutorialEndingLayer> keep(ending);
    auto* message = ending->getChildByTag<engine::Sprite>(TutorialEndingLayer::kTagMessage);
    // Compares pointers: the sprite must use the very frame held by the cache.
    EXPECT_EQ(message->getSpriteFrame(), frame("tutorial_text_success.png"));
    EXPECT_FLOAT_EQ(message->getBoundingBox().getMinY(), kH / 2);
    const engine::Rect button = worldBox(firstItem(ending, TutorialEndingLayer::kTagMenu));
    // The button's centre is at (160, 120).
    EXPECT_EQ(engine::Vec2(button.getMidX(), button.getMidY()), engine::Vec2(kW / 2, 0.25f * kH));
    tapNode(firstItem(ending, TutorialEndingLayer::kTagMenu));
    EXPECT_THAT(delegate.calls, ElementsAre("endTouched"));
    EXPECT_THAT(delegate.openWhenCalled, ElementsAre(true));
    EXPECT_EQ(ending->getParent(), nullptr);
}

TEST_F(TutorialOverlaysTest, WithoutADelegateEveryButtonAndTapOnlyCloses) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(nullptr));
    engine::RefPtr<TutorialHelpLayer> keepHelp(help);
    // With no delegate there is no menu to take a position from, so the button stays at the
    // origin.
    EXPECT_EQ(help->getChildByTag(TutorialHelpLayer::kTagSkipMenu)->getPosition(), engine::Vec2());
    tapNode(firstItem(help, TutorialHelpLayer::kTagSkipMenu));
    step(kPressFrames);
    EXPECT_EQ(help->getParent(), scene.get()) << "its skip button does nothing";
    // The skip button had no effect, so the same overlay must still answer a tap by fading and
    // closing.
    tap(200.f, 50.f);
    step(kFadeFrames);
    EXPECT_EQ(help->getParent(), nullptr);

    TutorialSkipLayer* question = show(TutorialSkipLayer::createWithDelegate(nullptr));
    engine::RefPtr<TutorialSkipLayer> keepQuestion(question);
    // The handler is called directly and closes the question at once, with no frames stepped.
    question->endTouched();
    EXPECT_EQ(question->getParent(), nullptr);

    TutorialEndingLayer* ending = show(TutorialEndingLayer::createWithDelegate(nullptr));
    engine::RefPtr<TutorialEndingLayer> keepEnding(ending);
    ending->endTouched();
    EXPECT_EQ(ending->getParent(), nullptr);
    // show() still pointed the delegate at these overlays, but none of them was given it, so
    // nothing may have been reported.
    EXPECT_THAT(delegate.calls, IsEmpty());
}

TEST_F(TutorialOverlaysTest, AnOverlayWhosePicturesAreMissingIsNotBuilt) {
    // Takes out the frames that SetUp loaded, so the overlays fail on their pictures while the
    // rest of the engine works as before.
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(TutorialScene::kSheet);
    engine::LogCapture log(true);
    EXPECT_FALSE(TutorialHelpLayer::createWithDelegate(&delegate));
    EXPECT_FALSE(TutorialSkipLayer::createWithDelegate(&delegate));
    EXPECT_FALSE(TutorialEndingLayer::createWithDelegate(&delegate));
    // Either name will do, so the test doesn't depend on which picture an overlay looks up first.
    EXPECT_TRUE(log.contains("tutorial_help.png") || log.contains("tutorial_btn_skip.png"));
}

}  // namespace
}  // namespace tutorialtest
