/*
 * Runs the stage select scene inside the hosted game and checks what a player would see and touch:
 * button colours, labels and overlays, the growing list, the first scroll position, taps, drags
 * and the way back to the title. A test first stores progress through PrivateUserDefault, then
 * opens the scene, which turns that progress into buttons; changed progress shows after opening
 * again. Frames pass only when a test steps them, so timed effects are checked at exact frames.
 * Calls to the host platform are recorded and counted instead of reaching a real advert service.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameScene.h"
#include "platform/AdInterstitialUtil.h"
#include "progress/PrivateUserDefault.h"
#include "progress/SavedRange.h"
#include "screens/LockLayer.h"
#include "screens/StageScene.h"
#include "screens/TitleScene.h"
#include "support/HostedGameFixture.h"

namespace {

using engine::Color3B;

class StageSceneTest : public testsupport::HostedGameFixture {
  protected:
    // Progress, platform and wall clock must be set before this call, because the scene is laid
    // out from them. The layer is found by its tag in the running scene, and a second call shows a
    // new scene, so callers go on with the newly returned pointer.
    StageScene* open(bool withAdSplash = false) {
        show(StageScene::createScene(withAdSplash));
        return runningLayer<StageScene>(StageScene::kSceneTag);
    }
    // Marks the stage unlocked as well as cleared, as a stage cleared in play would be. Counts and
    // skins are stored as given, which lets a test save values outside their range.
    static void clear(int stageId, int clears, int skin) {
        PrivateUserDefault::setStageUnlocked(stageId, true);
        PrivateUserDefault::setStageCleared(stageId, true);
        PrivateUserDefault::setClearCount(stageId, clears);
        PrivateUserDefault::setUnlockedSkin(stageId, skin);
    }
    // Gives null when the button is null or is no sprite item, since dynamic_cast passes null
    // through.
    static engine::Sprite* normalImage(engine::MenuItem* button) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(button);
        return item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    }
    static engine::Sprite* pressedImage(engine::MenuItem* button) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(button);
        return item ? dynamic_cast<engine::Sprite*>(item->getSelectedImage()) : nullptr;
    }
    // The labels on a button, top first.
    static std::vector<engine::Label*> labels(engine::MenuItem* button) {
        std::vector<engine::Label*> found;
        for (const auto& child : button->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) found.push_back(label);
        // Sorting by height makes the result independent of the order in which children were
        // added: on a cleared button index 0 is the stage number and index 1 the clear count. The
        // pointers stay owned by the button.
        std::sort(found.begin(), found.end(), [](engine::Label* a, engine::Label* b) {
            return a->getPositionY() > b->getPositionY();
        });
        return found;
    }
    static bool hasOverlay(engine::MenuItem* button, const std::string& frame) {
        // Frames are compared rather than names, because a sprite is asked which frame it
        // displays. Only direct children are searched.
        engine::SpriteFrame* wanted =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
        for (const auto& child : button->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
                sprite && sprite->isFrameDisplayed(wanted))
                return true;
        return false;
    }
};

TEST_F(StageSceneTest, FreshProgressOpensStageOneAndOffersTheNextThree) {
    PrivateUserDefault::setStageUnlocked(1, true);
    StageScene* stages = open();
    ASSERT_NE(stages, nullptr);

    engine::MenuItem* one = stages->getStageButton(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(normalImage(one)->getColor(), Color3B(0, 0, 0));
    ASSERT_EQ(labels(one).size(), 1u);
    EXPECT_EQ(labels(one)[0]->getString(), "1");
    EXPECT_EQ(labels(one)[0]->getColor(), Color3B(255, 255, 255));
    // With no clear count below it the number stands in the middle; a cleared stage moves it up to
    // 0.62 of the height.
    EXPECT_FLOAT_EQ(labels(one)[0]->getPositionY(), 0.5f * one->getContentSize().height);
    EXPECT_TRUE(one->isEnabled());

    for (int id : {2, 3, 4}) {
        engine::MenuItem* offered = stages->getStageButton(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(normalImage(offered)->getColor(), Color3B(0, 0, 0));
        EXPECT_TRUE(hasOverlay(offered, "select_btn_stage_unlocked.png"));
        EXPECT_TRUE(labels(offered).empty());
        EXPECT_TRUE(offered->isEnabled());
    }
    // Stage 1 and the three offered ones use up the four slots, so the locked stages start at 5.
    // Stage 70 checks the far end of the list.
    for (int id : {5, 6, 70}) {
        engine::MenuItem* locked = stages->getStageButton(id);
        SCOPED_TRACE(id);
        EXPECT_EQ(normalImage(locked)->getColor(), Color3B(127, 127, 127));
        EXPECT_EQ(pressedImage(locked)->getColor(), Color3B(77, 77, 77));
        EXPECT_TRUE(hasOverlay(locked, "select_btn_stage_locked.png"));
        EXPECT_FALSE(locked->isEnabled());
    }
    EXPECT_EQ(stages->getStageButton(71), nullptr) << "70 stages at first";
    EXPECT_EQ(stages->getNewStagesCount(), 0);
}

TEST_F(StageSceneTest, ClearedStagesShowTheirBestSkinAndClearCount) {
    // One stage for each form of the count: 3 of 10, more than 100, and exactly 10. Skin 9 on
    // stage 2 is the rainbow.
    clear(1, 3, 1);
    clear(2, 101, 9);
    clear(3, 10, 8);
    PrivateUserDefault::setStageUnlocked(4, true);
    StageScene* stages = open();
    ASSERT_NE(stages, nullptr);

    engine::MenuItem* one = stages->getStageButton(1);
    EXPECT_EQ(normalImage(one)->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(pressedImage(one)->getColor(), Color3B(205, 0, 0));
    ASSERT_EQ(labels(one).size(), 2u);
    EXPECT_EQ(labels(one)[0]->getString(), "1");
    EXPECT_EQ(labels(one)[0]->getColor(), Color3B(255, 255, 242));
    EXPECT_FLOAT_EQ(labels(one)[0]->getPositionY(), 0.62f * one->getContentSize().height);
    EXPECT_EQ(labels(one)[1]->getString(), "3/10");
    EXPECT_FLOAT_EQ(labels(one)[1]->getPositionY(), 0.26f * one->getContentSize().height);

    engine::MenuItem* rainbow = stages->getStageButton(2);
    EXPECT_EQ(pressedImage(rainbow)->getColor(), Color3B(153, 0, 0));
    EXPECT_EQ(labels(rainbow)[1]->getString(), "100+");
    EXPECT_EQ(labels(rainbow)[0]->getColor(), Color3B(0, 0, 0));
    // Kept as a copy, so it still holds the old colour after the button has changed.
    const Color3B before = normalImage(rainbow)->getColor();
    step(3);
    EXPECT_NE(normalImage(rainbow)->getColor(), before) << "the rainbow cycles";

    EXPECT_EQ(labels(stages->getStageButton(3))[1]->getString(), "10");
    EXPECT_EQ(normalImage(stages->getStageButton(4))->getColor(), Color3B(0, 0, 0));
    // The cleared stages 1 to 3 take no slot and the open stage 4 takes one, which leaves three to
    // offer.
    for (int id : {5, 6, 7})
        EXPECT_TRUE(hasOverlay(stages->getStageButton(id), "select_btn_stage_unlocked.png")) << id;
    EXPECT_FALSE(stages->getStageButton(8)->isEnabled());
}

TEST_F(StageSceneTest, ClearingTheLastStagesAddsABlockThatPopsIn) {
    // Stages 30 to 70 are the last 41 of 70, the least that lets the list grow.
    for (int id = 30; id <= 70; ++id) clear(id, 1, 1);
    engine::LogCapture log(true);
    StageScene* stages = open();
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(log.contains("add new stage!"));
    EXPECT_TRUE(log.contains("total stage: 70 -> 100"));
    EXPECT_EQ(PrivateUserDefault::getTotalStages(), 100);
    EXPECT_EQ(stages->getNewStagesCount(), 30);

    ASSERT_NE(stages->getStageButton(100), nullptr);
    EXPECT_FLOAT_EQ(stages->getStageButton(70)->getScale(), 1.f);
    // New buttons start at scale 0. The first waits 0.3 s and grows for 0.1 s, then the next one
    // starts. At 60 frames a second, 17 frames are 0.28 s and 24 frames are 0.4 s.
    EXPECT_FLOAT_EQ(stages->getStageButton(71)->getScale(), 0.f);
    step(16);  // 17 frames in: stage 71 still waits for its 0.3 s
    EXPECT_FLOAT_EQ(stages->getStageButton(71)->getScale(), 0.f);
    step(7);  // 0.4 s: stage 71 has grown, 72 starts
    EXPECT_FLOAT_EQ(stages->getStageButton(71)->getScale(), 1.f);
    EXPECT_FLOAT_EQ(stages->getStageButton(72)->getScale(), 0.f);
    step(3);
    EXPECT_LT(stages->getStageButton(72)->getScale(), 1.f);
    EXPECT_GT(stages->getStageButton(72)->getScale(), 0.f);
    EXPECT_FLOAT_EQ(stages->getStageButton(73)->getScale(), 0.f);
    // At that pace stage 100, the thirtieth new one, is done after 0.3 + 30 * 0.1 = 3.3 s, or 198
    // frames; by now 227 have passed.
    step(200);
    EXPECT_FLOAT_EQ(stages->getStageButton(100)->getScale(), 1.f);

    // A later visit adds nothing more until 60 to 100 are cleared.
    log.clear();
    // The total is now 100 and its last 41 stages are 60 to 100, of which only 60 to 70 are
    // cleared.
    StageScene* again = open();
    EXPECT_EQ(again->getNewStagesCount(), 0);
    EXPECT_FALSE(log.contains("total stage:"));
    for (int id = 60; id <= 100; ++id) clear(id, 1, 1);
    open();
    EXPECT_TRUE(log.contains("total stage: 100 -> 140"));
}

// Adds a bool parameter to the scene fixture, so the same test body runs with and without the
// advert.
class StageSceneAdvertTest : public StageSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StageSceneAdvertTest, AsksForTheInterstitialOnlyWhenBuiltForIt) {
    // Long after the launch and any earlier interstitial, so the pacing would allow one.
    const std::time_t launch = 2'100'000'000;
    std::time_t now = launch;
    // The clock reads the local variable by reference, so moving now on moves the game's time. It
    // must be reset before this test returns, or later reads would reach a variable that is gone;
    // an ASSERT here would return too early for that.
    engine::setWallClock([&now] { return now; });
    AdInterstitialUtil::getInstance()->recordLaunchTime();
    now += 1000;
    // Drops the calls recorded so far, so that the count below covers only the opening of this
    // scene.
    takeHostCalls();
    const bool withAdSplash = GetParam();
    open(withAdSplash);
    step(30);
    EXPECT_EQ(countHostCalls("host: showAdSplash(1)"), withAdSplash ? 1 : 0);
    engine::setWallClock(nullptr);
}

// Bool() supplies false and true. The lambda turns them into test name endings, which must be
// unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Entries, StageSceneAdvertTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithAdvert" : "WithoutAdvert";
                         });

// A stored total sizes the grid only within its range: a huge one would take all memory (or
// minutes) to build, one below 70 still offers the first list.
TEST_F(StageSceneTest, AStoredTotalOutsideItsRangeIsClampedAndLoggedOnce) {
    struct Case {
        int stored, shown;
    };
    // The limit itself is in range and must pass without a log line. The others lie outside and
    // show the nearest end: -5 gives 70, and INT_MAX gives the limit.
    const Case cases[] = {{INT_MAX, SavedRange::kMaxTotalStages},
                          {50000000, SavedRange::kMaxTotalStages},
                          {SavedRange::kMaxTotalStages, SavedRange::kMaxTotalStages},
                          {-5, 70},
                          {INT_MIN, 70}};
    for (const Case& c : cases) {
        // An item out of range is logged once and then remembered. Without forgetting it here, the
        // second case would find no message.
        SavedRange::forgetLoggedItems();
        PrivateUserDefault::setTotalStages(c.stored);
        engine::LogCapture log(true);
        StageScene* stages = open();
        ASSERT_NE(stages, nullptr) << c.stored;
        // The last button exists and the one after it does not, which pins the size of the grid
        // without counting buttons.
        EXPECT_NE(stages->getStageButton(c.shown), nullptr) << c.stored;
        EXPECT_EQ(stages->getStageButton(c.shown + 1), nullptr) << c.stored;
        EXPECT_EQ(stages->getNewStagesCount(), 0) << c.stored;
        EXPECT_EQ(PrivateUserDefault::getTotalStages(), c.stored) << "nothing is written back";
        const bool outside = c.stored != c.shown;
        EXPECT_EQ(log.count("saved TotalStages is " + std::to_string(c.stored)), outside ? 1 : 0)
            << c.stored;
    }
}

TEST_F(StageSceneTest, StoredCountsAndSkinsOutsideTheirRangeDrawAsTheirNearestEnd) {
    // The largest values must end as the capped count and the rainbow skin, the highest one. The
    // negative ones must still draw a cleared button with both labels.
    clear(1, INT_MAX, INT_MAX);
    clear(2, -7, -3);
    StageScene* stages = open();
    ASSERT_NE(stages, nullptr);
    const std::vector<engine::Label*> huge = labels(stages->getStageButton(1));
    ASSERT_EQ(huge.size(), 2u);
    EXPECT_EQ(huge[1]->getString(), "100+");
    EXPECT_EQ(pressedImage(stages->getStageButton(1))->getColor(), Color3B(153, 0, 0))
        << "the rainbow skin";
    const std::vector<engine::Label*> negative = labels(stages->getStageButton(2));
    ASSERT_EQ(negative.size(), 2u);
    EXPECT_EQ(negative[1]->getString(), "0/10");
}

TEST_F(StageSceneTest, OpensScrolledToAFarDownHighestStage) {
    PrivateUserDefault::setStageUnlocked(1, true);
    StageScene* top = open();
    engine::ScrollView* view = top->getScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getPositionY(), StageScene::kGridBottom);
    const float viewHeight = view->getViewSize().height;
    // The window is 480 high, so this gives 408 - 50 = 358.
    EXPECT_FLOAT_EQ(viewHeight, 0.85f * 480.f - 50.f);
    // The scroll view's offset moves the content, so the top shows at a negative value, 358 -
    // 1148.4 = -790.4, and the very bottom at 0.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, viewHeight - view->getContainerSize().height)
        << "the top shows";

    // Stages 60 to 70 stay uncleared, so the list does not grow and the grid keeps its 18 rows.
    // Stage 60 becomes the highest unlocked one and decides the scroll position.
    for (int id = 1; id < 60; ++id) clear(id, 1, 1);
    PrivateUserDefault::setStageUnlocked(60, true);
    StageScene* far = open();
    const engine::Vec2 sixty = worldCentre(far->getStageButton(60));
    EXPECT_NEAR(sixty.y, StageScene::kGridBottom + viewHeight * 0.5f, 0.01f)
        << "its row in the middle";

    PrivateUserDefault::setStageUnlocked(70, true);
    StageScene* end = open();
    EXPECT_FLOAT_EQ(end->getScrollView()->getContentOffset().y, 0.f)
        << "near the end: the very bottom";
}

TEST_F(StageSceneTest, AnIPadLowersTheGrid) {
    // Must come before the scene is opened, because the grid's place is chosen while it is built.
    engine::Director::getInstance().setPlatform(engine::Platform::IPad);
    StageScene* stages = open();
    EXPECT_FLOAT_EQ(stages->getScrollView()->getPositionY(), StageScene::kGridBottomIPad);
}

TEST_F(StageSceneTest, TopPartsStandUnderTheBackButton) {
    StageScene* stages = open();
    auto* backMenu = stages->getChildByTag(StageScene::kTagBackMenu);
    ASSERT_NE(backMenu, nullptr);
    const engine::Node* back = backMenu->getChildren().front().get();
    EXPECT_FLOAT_EQ(back->getPositionX(), back->getContentSize().width);
    EXPECT_FLOAT_EQ(back->getPositionY(), 480.f - back->getContentSize().height);
    auto* title = stages->getChildByTag(StageScene::kTagTitle);
    auto* text = stages->getChildByTag(StageScene::kTagText);
    // The title shares the back button's height, and the lower edge of the text lies three
    // quarters of a title height below the title's own. Both follow the back button when its image
    // changes size.
    EXPECT_FLOAT_EQ(title->getPositionY(), back->getPositionY());
    EXPECT_FLOAT_EQ(text->getBoundingBox().getMinY(),
                    title->getBoundingBox().getMinY() - 0.75f * title->getContentSize().height);
}

TEST_F(StageSceneTest, TapsStartOpenStagesAndOfferLockedOnes) {
    PrivateUserDefault::setStageUnlocked(1, true);
    StageScene* stages = open();
    step(2);
    tapNode(stages->getStageButton(2));
    auto* lock = stages->getChildByTag<LockLayer>(StageScene::kTagLockLayer);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getStageId(), 2);
    EXPECT_EQ(lock->getLocalZOrder(), 7);
    step(30);
    // Closing takes the layer away at once, with no frame in between. It has to be gone before the
    // next tap, whose check expects no lock layer.
    lock->closeTouched();
    EXPECT_EQ(stages->getChildByTag(StageScene::kTagLockLayer), nullptr);

    tapNode(stages->getStageButton(5));
    EXPECT_EQ(stages->getChildByTag(StageScene::kTagLockLayer), nullptr)
        << "a plain locked stage does nothing";

    // This tap comes last because it replaces the scene, after which the stage buttons must no
    // longer be used.
    tapNode(stages->getStageButton(1));
    finishTransition();
    EXPECT_NE(runningLayer<GameScene>(2), nullptr) << "stage 1 starts";
}

TEST_F(StageSceneTest, ADragThatScrollsTheGridPressesNothing) {
    PrivateUserDefault::setStageUnlocked(1, true);
    StageScene* stages = open();
    // Stage 2 is an offered one, so a press that got through would leave a lock layer to find.
    const engine::Vec2 two = worldCentre(stages->getStageButton(2));
    touch(engine::TouchPhase::Began, two.x, two.y);
    step();
    // Six moves of 5 points make a drag of 30. The grid travels with the finger, so the lift can
    // still land on the button, and only the drag itself tells it from a tap.
    for (int i = 1; i <= 6; ++i) {
        touch(engine::TouchPhase::Moved, two.x, two.y + 5.f * i);
        step();
    }
    touch(engine::TouchPhase::Ended, two.x, two.y + 30.f);
    step();
    EXPECT_EQ(stages->getChildByTag(StageScene::kTagLockLayer), nullptr);
}

TEST_F(StageSceneTest, ButtonsScrolledOutOfTheViewCannotBePressed) {
    PrivateUserDefault::setStageUnlocked(1, true);
    StageScene* stages = open();
    engine::ScrollView* view = stages->getScrollView();
    // Row 0 pushed up behind the title area, above the view.
    view->setContentOffset(engine::Vec2(0.f, view->getContentOffset().y + 80.f));
    const engine::Vec2 two = worldCentre(stages->getStageButton(2));
    // Row 0 normally has its centre 31.9 below the view's upper edge. Raised by 80 it is 48.1
    // above, more than half a button, so the whole button is outside. The assertion keeps the tap
    // from passing for the wrong reason if the layout changes.
    ASSERT_GT(two.y, view->getPositionY() + view->getViewSize().height);
    tap(two.x, two.y);
    EXPECT_EQ(stages->getChildByTag(StageScene::kTagLockLayer), nullptr);
}

TEST_F(StageSceneTest, BackReturnsToTheTitleAndIconAdvertsHide) {
    StageScene* stages = open();
    // Counted before going back, so that the title's own icon advert calls cannot mix in.
    EXPECT_EQ(countHostCalls("host: showIconAd(0)"), 1);
    stages->backTouched();
    finishTransition();
    auto* title = runningLayer<TitleScene>(TitleScene::kSceneTag);
    ASSERT_NE(title, nullptr);
    // Coming back is not a launch, and the title tells the two apart when it decides about an
    // interstitial.
    EXPECT_FALSE(title->getStartingUp());
}

TEST_F(StageSceneTest, AFingerLeftScrollingWhenBackIsTappedStillWorksOnTheTitle) {
    // With the tutorial done, play leads straight to the stage select.
    PrivateUserDefault::setIsTutorialDone(true);
    StageScene* stages = open();
    const engine::Vec2 grid = worldCentre(stages->getStageButton(1));
    // The last argument is the finger: 0 holds the grid while 1 taps the back button. Finger 0
    // then lifts when the scene it touched is already on its way out.
    touch(engine::TouchPhase::Began, grid.x, grid.y, 0);
    step();
    touch(engine::TouchPhase::Moved, grid.x, grid.y + 30.f, 0);
    step();
    const engine::Vec2 back =
        worldCentre(stages->getChildByTag(StageScene::kTagBackMenu)->getChildren().front().get());
    tap(back.x, back.y, 1);
    // The scrolling finger lifts during the fade to the title.
    touch(engine::TouchPhase::Ended, grid.x, grid.y + 30.f, 0);
    finishTransition();
    auto* title = runningLayer<TitleScene>(TitleScene::kSceneTag);
    ASSERT_NE(title, nullptr);

    // The same finger presses play: on to the stage select.
    const engine::Node* play =
        title->getChildByTag(TitleScene::kTagPlayMenu)->getChildByTag(TitleScene::kTagPlayButton);
    ASSERT_NE(play, nullptr);
    const engine::Vec2 at = worldCentre(play);
    tap(at.x, at.y, 0);
    // A press that was taken starts a fade at once. If finger 0 still counted as held by the old
    // scene, its new touch would start nothing.
    EXPECT_TRUE(engine::Director::getInstance().isInTransition())
        << "the play button did not react";
}

}  // namespace
