// The pre-game help layer on its own (with a recording delegate) and in a run.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "progress/PrivateUserDefault.h"
#include "screens/HelpLayer.h"

namespace runtest {
namespace {

using ::testing::ElementsAre;

// Stands in for the game behind a help layer: tests set what it answers, and it records in order
// what the layer asks of it. The fixture's show() puts a layer with this delegate into a scene of
// its own, where taps and steps drive it to its end. Other tests start a real stage and look at
// the layer inside the game scene, or send skin requests to that scene directly. Questions such as
// the clear count are not recorded, so the lists of calls hold actions alone. Answers must be set
// before show(), because the layer's contents are checked as soon as it returns.
struct HelpJournal : HelpDelegate {
    int clears = 0;
    int skin = 0;
    bool newSkin = false;
    std::vector<std::string> calls;
    void startGame() override { calls.push_back("start"); }
    void reviveGame() override { calls.push_back("revive"); }
    int getStageClearsCount() override { return clears; }
    int getSkinColorId() override { return skin; }
    void skinTouched() override { calls.push_back("skin"); }
    bool getExistsNewSkin() override { return newSkin; }
    void setExistsNewSkin(bool exists) override {
        newSkin = exists;
        calls.push_back(exists ? "mark" : "unmark");
    }
};

class HelpLayerTest : public RunFixture {
  protected:
    // Puts the layer into a new running scene and answers a plain pointer, which stays good only
    // as long as the scene keeps the layer as its child. The delegate is set before the layer is
    // added, so its answers are there when the layer enters the scene.
    HelpLayer* show(bool reviveMode, HelpDelegate* delegate) {
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene.get());
        engine::RefPtr<HelpLayer> help = HelpLayer::create(StageData{7, 1, 10, 1}, reviveMode);
        if (!help) return nullptr;
        help->setDelegate(delegate);
        scene->addChild(help.get(), 8, 8);
        return help.get();
    }
    // Tag 8 is the one show() gives the layer; it is no longer found once the layer has removed
    // itself.
    bool shown() const { return scene && scene->getChildByTag(8); }
    engine::Node* skinButton(HelpLayer* help) const {
        auto* menu = help->getChildByTag<engine::Menu>(HelpLayer::kTagSkinMenu);
        return menu ? menu->getChildren().front().get() : nullptr;
    }
    // A missing label reads as an empty string, so a comparison with the expected text fails
    // instead of crashing.
    std::string text(HelpLayer* help, int tag) const {
        auto* label = help->getChildByTag<engine::Label>(tag);
        return label ? label->getString() : std::string();
    }
    engine::RefPtr<engine::Scene> scene;
    HelpJournal journal;
};

TEST_F(HelpLayerTest, NormalModeShowsTheStageAndItsClearCount) {
    journal.clears = 3;
    HelpLayer* help = show(false, &journal);
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->getChildByTag(HelpLayer::kTagHelpPicture), nullptr);
    EXPECT_NE(help->getChildByTag(HelpLayer::kTagTapToStart), nullptr);
    EXPECT_EQ(text(help, HelpLayer::kTagStageLabel), "ステージ7");
    EXPECT_EQ(text(help, HelpLayer::kTagClearCount), "3回クリア");
    const engine::Rect stageBox = help->getChildByTag(HelpLayer::kTagStageLabel)->getBoundingBox();
    const engine::Rect countBox = help->getChildByTag(HelpLayer::kTagClearCount)->getBoundingBox();
    // The y axis points up, so "under" means that the top of the count lies below the bottom of
    // the stage number.
    EXPECT_LT(countBox.getMaxY(), stageBox.getMinY()) << "the count stands under the stage number";
    EXPECT_NE(skinButton(help), nullptr);
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagWarning), nullptr);
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagNewSkinNotice), nullptr);
}

// The journal's count is still 0 here: the label is left out altogether and does not say zero.
TEST_F(HelpLayerTest, AStageNeverClearedShowsNoCount) {
    HelpLayer* help = show(false, &journal);
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagClearCount), nullptr);
}

// Clears and a new skin are set on purpose, so that their labels are absent because of the mode
// and not for lack of data. The list of calls also shows that this mode leaves the new-skin mark
// alone, as there is no "unmark" in it.
TEST_F(HelpLayerTest, ReviveModeShowsTheWarningAndResumesOnATap) {
    journal.clears = 3;
    journal.newSkin = true;
    HelpLayer* help = show(true, &journal);
    for (int tag : {HelpLayer::kTagStageLabel, HelpLayer::kTagClearCount, HelpLayer::kTagSkinMenu,
                    HelpLayer::kTagNewSkinNotice})
        EXPECT_EQ(help->getChildByTag(tag), nullptr) << tag;
    EXPECT_NE(help->getChildByTag(HelpLayer::kTagWarning), nullptr);
    EXPECT_NE(help->getChildByTag(HelpLayer::kTagReviveText), nullptr);
    tapCentre();
    step(8);
    EXPECT_THAT(journal.calls, ElementsAre("revive"));
    EXPECT_FALSE(shown());
}

// The layer stays on the screen while it fades, so further taps can still reach it; only the first
// may start the run.
TEST_F(HelpLayerTest, TapsDuringTheFadeStartTheRunOnce) {
    show(false, &journal);
    tapCentre();
    tapCentre();
    tapCentre();
    step(10);
    EXPECT_THAT(journal.calls, ElementsAre("start"));
    EXPECT_FALSE(shown());
}

TEST_F(HelpLayerTest, OnceATapStartsTheRunTheSkinButtonNoLongerOpensTheSelector) {
    useStages({{1, 1, 10, 1}});
    ASSERT_NE(startStage(1), nullptr);
    auto* help = game()->getChildByTag<HelpLayer>(GameScene::kTagHelpLayer);
    ASSERT_NE(help, nullptr);
    // Taken before the tap, while the layer is certain to be there; it removes itself when the
    // fade is over.
    const engine::Node* skin = skinButton(help);
    tapCentre();
    // The skin button, pressed during the fade that starts the run.
    tapNode(skin);
    step(10);
    ASSERT_TRUE(game()->getIsGameStart());
    EXPECT_EQ(game()->getChildByTag(GameScene::kTagSkinLayer), nullptr)
        << "a skin selector over a run under way";
}

TEST_F(HelpLayerTest, ANewSkinShowsItsNoticeOnceAndTheSkinButtonRemovesIt) {
    journal.newSkin = true;
    HelpLayer* help = show(false, &journal);
    ASSERT_NE(help->getChildByTag(HelpLayer::kTagNewSkinNotice), nullptr);
    // Showing the notice is what clears the mark, before anything is tapped, so the next help
    // layer would not show it again.
    EXPECT_THAT(journal.calls, ElementsAre("unmark"));
    EXPECT_FALSE(journal.newSkin);
    // Drops the sounds made so far, so that the check below sees only the one from the button.
    takeEffects();
    tapNode(skinButton(help));
    EXPECT_THAT(journal.calls, ElementsAre("unmark", "skin"));
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagNewSkinNotice), nullptr);
    EXPECT_TRUE(shown()) << "the skin selector opens over the help layer";
    EXPECT_THAT(takeEffects(), ElementsAre("SE_Enter.wav"));
}

// Everything that depends on the delegate is left out, and the tap must close the layer without
// calling anyone.
TEST_F(HelpLayerTest, WithoutADelegateATapOnlyCloses) {
    HelpLayer* help = show(false, nullptr);
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagClearCount), nullptr);
    EXPECT_EQ(help->getChildByTag(HelpLayer::kTagSkinMenu), nullptr);
    tapCentre();
    step(8);
    EXPECT_FALSE(shown());
}

// The pressed colour is the base less 50 in each channel, stopping at 0: for skin 2, 255, 249, 242
// become 205, 199, 192, while the black of skin 8 stays black.
TEST_F(HelpLayerTest, TheSkinButtonWearsTheSkinsColours) {
    struct Case {
        int skin;
        engine::Color3B base, pressed, rope;
    };
    const Case cases[] = {
        {2, {255, 249, 242}, {205, 199, 192}, {0, 153, 76}},
        {7, {204, 102, 204}, {154, 52, 154}, {255, 255, 0}},
        {8, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        journal.skin = c.skin;
        HelpLayer* help = show(false, &journal);
        auto* item = dynamic_cast<engine::MenuItemSprite*>(skinButton(help));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getNormalImage()->getColor(), c.base) << c.skin;
        EXPECT_EQ(item->getSelectedImage()->getColor(), c.pressed) << c.skin;
        // The rope is found by position: it has to be the last child added to the button.
        EXPECT_EQ(item->getChildren().back()->getColor(), c.rope) << c.skin;
    }
}

TEST_F(HelpLayerTest, ClosingForgetsItsSheetButKeepsFramesTheResultNeeds) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    show(false, &journal);
    EXPECT_TRUE(cache.hasSpriteFrame("help_help.png"));
    tapCentre();
    step(8);
    // The fixture and the director both hold the scene, so both must let go before the cache shows
    // what a closed layer leaves behind.
    scene = nullptr;
    engine::Director::getInstance().reset();
    EXPECT_FALSE(cache.hasSpriteFrame("help_help.png"));
    EXPECT_TRUE(cache.hasSpriteFrame("skin_btn_base.png"))
        << "the result's new-skin button uses it";
}

TEST_F(HelpLayerTest, ARunAfterASkinChangeStartsOverFromTheHelpLayer) {
    useStages({{1, 1, 10, 1}});
    // Without this the change would be refused, as a stage accepts only skins up to its highest
    // unlocked one.
    PrivateUserDefault::setUnlockedSkin(1, 2);
    ASSERT_NE(startStage(1), nullptr);
    // Empties the record of the first start, so that the calls read below belong to the restart
    // alone: it is tracked as a new start but shows no splash ad.
    takeHostCalls();
    game()->replaceSkin(1, 2);
    step(50);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getSkinColorId(), 2);
    EXPECT_NE(game()->getChildByTag(GameScene::kTagHelpLayer), nullptr);
    const std::vector<std::string> host = takeHostCalls();
    EXPECT_THAT(host, ::testing::Contains("host: sendStartTracking(1)"));
    EXPECT_THAT(host, ::testing::Not(::testing::Contains("host: showAdSplash(1)")));
}

TEST_F(HelpLayerTest, AStoredSkinThatDoesNotExistPlaysInSkinZero) {
    useStages({{1, 1, 10, 1}});
    for (int stored : {-3, 10, 42}) {
        PrivateUserDefault::setCurrentSkin(1, stored);
        // Cleared on each pass, or the line logged for the first value would satisfy the check for
        // the others.
        logs->clear();
        ASSERT_NE(startStage(1), nullptr);
        EXPECT_EQ(game()->getSkinColorId(), 0) << stored;
        EXPECT_TRUE(logs->contains("which does not exist; skin 0 is used")) << stored;
    }
}

struct SkinRequest {
    int stageId;
    int skinId;
    const char* line;
};

// Sets the two limits that the requests are measured against: stage 1 has skins up to 2, and the
// highest unlocked in any stage is 5. Skins 3 to 5 can therefore be unlocked here, 2 is already
// open and 6 is out of reach.
class SkinRequestTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        useStages({{1, 1, 10, 1}});
        PrivateUserDefault::setUnlockedSkin(1, 2);
        PrivateUserDefault::setMaxUnlockedSkin(5);
        ASSERT_NE(startStage(1), nullptr);
    }
};

// Each request breaks one rule, and its log line tells which one was noticed. Stage 5 or 4 is not
// the running stage 1, and skin 3 is above this stage's limit of 2.
TEST_F(SkinRequestTest, WrongRequestsAreLoggedAndChangeNothing) {
    const SkinRequest replaces[] = {
        {5, 1, "something wrong: stageId is not 5"},
        {1, 3, "something wrong: skin 3 has not been unlocked yet in stage 1"},
        {1, -1, "something wrong: skin -1 does not exist"},
    };
    for (const SkinRequest& r : replaces) {
        logs->clear();
        game()->replaceSkin(r.stageId, r.skinId);
        EXPECT_TRUE(logs->contains(r.line)) << r.line;
    }
    const SkinRequest unlocks[] = {
        {4, 3, "something wrong: stageId is not 4"},
        {1, 2, "something wrong: skin 2 has been already unlocked in stage 1"},
        {1, 6, "something wrong: skin 6 has not been unlocked yet in any stages"},
    };
    for (const SkinRequest& r : unlocks) {
        logs->clear();
        game()->unlockSkinTouched(r.stageId, r.skinId);
        EXPECT_TRUE(logs->contains(r.line)) << r.line;
    }
    // Longer than the 50 frames that a real skin change is given in the other tests, so a scene
    // replacement begun by mistake would have shown by now.
    step(60);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 0);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 2);
    EXPECT_EQ(game()->getSkinColorId(), 0) << "the scene was not replaced";
}

// The stage's limit rises to the highest in any stage, not just to the skin asked for: a request
// for 4 moves it from 2 to 5, while the current skin becomes 4.
TEST_F(SkinRequestTest, AnEarnedUnlockOpensEverySkinAnyStageHasAndSwitchesToIt) {
    game()->unlockSkinTouched(1, 4);
    EXPECT_EQ(PrivateUserDefault::getUnlockedSkin(1), 5);
    EXPECT_EQ(PrivateUserDefault::getCurrentSkin(1), 4);
    step(50);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getSkinColorId(), 4);
}

}  // namespace
}  // namespace runtest
