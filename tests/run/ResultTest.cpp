// The result layer: its panel, its buttons and where they lead, the prompt splash and the
// new-skin button; and the prompt splash on its own.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "screens/EndingLayer.h"
#include "screens/SplashLayer.h"
#include "screens/StageScene.h"
#include "screens/StoreLinks.h"
#include "screens/TitleScene.h"

namespace runtest {
namespace {

using desktop::JavaHost;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Fixture for the tests that drive a run to its end and read the result laid over the game scene.
// clear() and fail() bring the result up, ending(), panelChild() and button() find its parts by
// tag, and leaveBy() presses a button and lets the scene change finish.
class ResultTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The first number is the stage id and the third the score that clears it: stage 1 clears
        // at 3 points and stage 2 at 30, so fail(2, 10) stays well short of a clear.
        useStages({{1, 1, 3, 1}, {2, 1, 30, 1}});
        JavaHost::setVideoAvailable(false);
    }
    // An ASSERT needs a void function and returns from this helper alone, not from the calling
    // test. The tests read the result straight after this call, with no further steps.
    void clear(int stageId) {
        ASSERT_NE(startStage(stageId), nullptr);
        startRun();
        scoreToClear();
    }
    // Ends a run by a fall after the given points, which must stay below the stage's target or a
    // clear would be due as well.
    void fail(int stageId, int points) {
        ASSERT_NE(startStage(stageId), nullptr);
        startRun();
        for (int i = 0; i < points; ++i) scorePoint();
        ASSERT_TRUE(stage()->gameEnd(true));
        // A fall brings its result after one second, which is 60 frames.
        step(60);
        ASSERT_NE(ending(), nullptr);
    }
    // Null while the result has not come, and also once a button has led to a scene that is not a
    // game.
    EndingLayer* ending() const {
        return game() ? game()->getChildByTag<EndingLayer>(GameScene::kTagEndingLayer) : nullptr;
    }
    // Needs the result on screen, since ending() is used unchecked. A tag the panel does not have
    // gives null, which the tests use to show that a label is absent.
    engine::Node* panelChild(int tag) const {
        return ending()->getChildByTag(EndingLayer::kTagPanel)->getChildByTag(tag);
    }
    // A tag names the menu, not the button: the button is the menu's first child. The cast turns a
    // missing node, or one that is no menu, into null.
    engine::Node* button(int menuTag) const {
        auto* menu = dynamic_cast<engine::Menu*>(panelChild(menuTag));
        return menu ? menu->getChildren().front().get() : nullptr;
    }
    // Taps a button of the result and waits out the cross-fade.
    void leaveBy(int menuTag) {
        step(10);  // the panel's pop
        tapNode(button(menuTag));
        step(22);
    }
    engine::Scene* running() const { return engine::Director::getInstance().getRunningScene(); }
    // A missing label reads as an empty string, so a comparison with the expected text fails with
    // a message instead of crashing the test.
    std::string labelText(int tag) const {
        auto* label = dynamic_cast<engine::Label*>(panelChild(tag));
        return label ? label->getString() : std::string();
    }
};

TEST_F(ResultTest, AFailureShowsFailedAndTheRetryButton) {
    fail(2, 2);
    EXPECT_EQ(labelText(EndingLayer::kTagStageLabel), "ステージ2");
    EXPECT_EQ(labelText(EndingLayer::kTagOutcomeLabel), "失敗");
    EXPECT_EQ(panelChild(EndingLayer::kTagOutcomeLabel)->getColor(), engine::Color3B(204, 0, 0));
    EXPECT_EQ(panelChild(EndingLayer::kTagClearCountLabel), nullptr);
    // The layer is added with one number as both its tag and its z-order, so changing the tag
    // constant also moves the layer in the drawing order.
    EXPECT_EQ(ending()->getLocalZOrder(), GameScene::kTagEndingLayer);
}

TEST_F(ResultTest, TheSecondClearShowsItsCount) {
    clear(1);
    EXPECT_EQ(labelText(EndingLayer::kTagOutcomeLabel), "クリア");
    EXPECT_EQ(panelChild(EndingLayer::kTagOutcomeLabel)->getColor(), engine::Color3B(0, 178, 51));
    EXPECT_EQ(panelChild(EndingLayer::kTagClearCountLabel), nullptr) << "no count on a first clear";
    // The same stage is started afresh over the first result. The count comes from saved progress,
    // so it goes from 1 to 2 although the scene is new.
    clear(1);
    EXPECT_EQ(labelText(EndingLayer::kTagClearCountLabel), "2回目！");
}

TEST_F(ResultTest, NextAfterAClearPlaysTheNextStage) {
    clear(1);
    // Empties the record of host calls, so that the tracking and advert calls found below come
    // from the button and not from the start of stage 1.
    takeHostCalls();
    leaveBy(EndingLayer::kTagGoOnMenu);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getStageId(), 2);
    EXPECT_EQ(PrivateUserDefault::getCurrentStage(), 2);
    const std::vector<std::string> host = takeHostCalls();
    EXPECT_THAT(host, Contains("host: sendStartTracking(2)")) << "a next stage is tracked";
    EXPECT_THAT(host, Contains("host: showAdSplash(1)")) << "and may show the entry interstitial";
}

TEST_F(ResultTest, NextFromTheLastStageOpensTheStageSelect) {
    // Overrides the two stages of SetUp, which makes stage 1 the last one. It has to be set before
    // the result's button is pressed, as that is where the next stage is decided.
    PrivateUserDefault::setTotalStages(1);
    clear(1);
    leaveBy(EndingLayer::kTagGoOnMenu);
    EXPECT_EQ(game(), nullptr);
    ASSERT_NE(running(), nullptr);
    EXPECT_NE(running()->getChildByTag<StageScene>(StageScene::kSceneTag), nullptr);
    // With no stage to go on to, the saved current stage must stay at 1 and not move to 2.
    EXPECT_EQ(PrivateUserDefault::getCurrentStage(), 1);
}

// The go-on menu has the same tag after a clear and after a failure. Here it replays stage 2, and
// unlike going on to a next stage it sends no start tracking, though the interstitial may still
// show.
TEST_F(ResultTest, RetryAfterAFailureReplaysTheStageWithoutTracking) {
    fail(2, 1);
    takeHostCalls();
    leaveBy(EndingLayer::kTagGoOnMenu);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getStageId(), 2);
    // The replay waits for its first touch like a fresh stage; it does not run on from the failed
    // one.
    EXPECT_FALSE(game()->getIsGameStart());
    const std::vector<std::string> host = takeHostCalls();
    EXPECT_THAT(host, Not(Contains("host: sendStartTracking(2)")));
    EXPECT_THAT(host, Contains("host: showAdSplash(1)"));
}

TEST_F(ResultTest, SelectOpensTheStageSelect) {
    fail(2, 1);
    leaveBy(EndingLayer::kTagSelectMenu);
    ASSERT_NE(running(), nullptr);
    EXPECT_NE(running()->getChildByTag<StageScene>(StageScene::kSceneTag), nullptr);
}

TEST_F(ResultTest, HomeOpensTheTitle) {
    fail(2, 1);
    takeEffects();
    leaveBy(EndingLayer::kTagHomeMenu);
    ASSERT_NE(running(), nullptr);
    EXPECT_NE(running()->getChildByTag<TitleScene>(TitleScene::kSceneTag), nullptr);
    EXPECT_THAT(takeEffects(), Contains("SE_Enter.wav"));
}

TEST_F(ResultTest, OnlyTheFirstButtonLeaves) {
    fail(2, 1);
    step(10);
    // The handlers are called directly, one after the other in a single frame, as two quick taps
    // could do. The first one wins: the retry leads to stage 2 again, and the title request is
    // logged and dropped.
    ending()->retryTouched();
    ending()->titleTouched();
    EXPECT_TRUE(logs->contains("already leaving"));
    step(22);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getStageId(), 2);
}

TEST_F(ResultTest, ANewSkinButtonFollowsThePanelsPopAndReplaysInTheNewColour) {
    clear(1);
    // Right after the clear the panel is still popping in, so the button must not be there yet.
    // Twelve frames later it is.
    EXPECT_EQ(ending()->getChildByTag(EndingLayer::kTagNewSkinMenu), nullptr);
    step(12);
    ASSERT_NE(ending()->getChildByTag(EndingLayer::kTagNewSkinMenu), nullptr);
    auto* notice = ending()->getChildByTag<engine::Label>(EndingLayer::kTagNewSkinLabel);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), "新色アンロック！");
    // The notice fades in; 42 frames after the clear it must be fully opaque.
    step(30);
    EXPECT_EQ(notice->getOpacity(), 255);

    auto* menu = ending()->getChildByTag<engine::Menu>(EndingLayer::kTagNewSkinMenu);
    tapNode(menu->getChildren().front().get());
    step(22);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getStageId(), 1);
    // The first clear unlocked colour 1, and this button replays the same stage with it, where the
    // go-on button would have led to stage 2.
    EXPECT_EQ(game()->getSkinColorId(), 1);
}

TEST_F(ResultTest, TheReviewPromptComesAlwaysAtTheReviewMomentAndNoStillShowsTheNewSkin) {
    // Without this permission from the host no prompt comes at all, as
    // WithoutTheAdvertSplashNoPromptIsShown checks.
    JavaHost::setCanAdRectSplashShow(true);
    // This run raises the saved 4 plays to 5. Together with a score that is no new best, this
    // gives ending status 3, the one that asks for a review.
    PrivateUserDefault::setTotalPlayCount(4);
    PrivateUserDefault::setBestScoreWithStage(1, 10);
    // No clears so far, so this one is the first and has a new skin to announce once the prompt is
    // answered.
    PrivateUserDefault::setClearCount(1, 0);
    // Replaces the list from SetUp, so stage 1 now clears at 10 points instead of 3 and the clear
    // can equal the saved best.
    useStages({{1, 1, 10, 1}});
    ASSERT_NE(startStage(1), nullptr);
    startRun();
    // A clear at 10, equal to the best: not a new best, so the review moment.
    scoreToClear();
    ASSERT_EQ(ending()->getEndingStatus(), 3);
    // Past the 12 frames after which the new-skin button would appear without a prompt, so its
    // absence below means that it is held back and not merely late.
    step(16);
    auto* splash = ending()->getChildByTag<SplashLayer>(EndingLayer::kTagSplash);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getSplashType(), SplashLayer::Review);
    EXPECT_EQ(ending()->getChildByTag(EndingLayer::kTagNewSkinMenu), nullptr)
        << "it waits for the answer";

    auto* menu = splash->getChildByTag<engine::Menu>(SplashLayer::kTagMenu);
    // Child 0 of the prompt's menu is Yes and child 1 is No.
    tapNode(menu->getChildren().at(1).get());
    EXPECT_EQ(ending()->getChildByTag(EndingLayer::kTagSplash), nullptr);
    EXPECT_NE(ending()->getChildByTag(EndingLayer::kTagNewSkinMenu), nullptr);
    // The layer logs this signature when the review handler runs, so its absence shows that No
    // closed the prompt without opening the review.
    EXPECT_FALSE(logs->contains("virtual void EndingLayer::reviewTouched()"));
}

TEST_F(ResultTest, YesOnTheReviewPromptClosesItThenOpensTheReview) {
    JavaHost::setCanAdRectSplashShow(true);
    PrivateUserDefault::setTotalPlayCount(4);
    // A best of 50 keeps the 10 points below from being a new best, which would give another
    // ending status and so another prompt.
    PrivateUserDefault::setBestScoreWithStage(2, 50);
    fail(2, 10);
    step(16);
    auto* splash = ending()->getChildByTag<SplashLayer>(EndingLayer::kTagSplash);
    ASSERT_NE(splash, nullptr);
    takeHostCalls();
    // The log is emptied just before the tap, so the lines gathered below belong to the answer
    // alone.
    logs->clear();
    auto* menu = splash->getChildByTag<engine::Menu>(SplashLayer::kTagMenu);
    tapNode(menu->getChildren().at(0).get());
    std::vector<std::string> answers;
    for (const std::string& line : logs->lines()) {
        // A search with rfind from position 0 can match only at the start of the line, so this
        // keeps the lines that begin with an EndingLayer handler, in the order they were called.
        if (line.rfind("virtual void EndingLayer::", 0) == 0) answers.push_back(line);
    }
    EXPECT_THAT(answers, ElementsAre("virtual void EndingLayer::splashCloseTouched()",
                                     "virtual void EndingLayer::reviewTouched()"));
    EXPECT_EQ(ending()->getChildByTag(EndingLayer::kTagSplash), nullptr);
    EXPECT_THAT(takeHostCalls(), Contains("host: launchReview()"));
}

TEST_F(ResultTest, WithoutTheAdvertSplashNoPromptIsShown) {
    PrivateUserDefault::setTotalPlayCount(4);
    PrivateUserDefault::setBestScoreWithStage(2, 50);
    fail(2, 10);
    // The status is 3, as in the review tests, so it is the host's missing permission that keeps
    // the prompt away and not the run's outcome.
    ASSERT_EQ(ending()->getEndingStatus(), 3);
    step(30);
    EXPECT_EQ(ending()->getChildByTag(EndingLayer::kTagSplash), nullptr);
    EXPECT_FALSE(logs->contains("needSplash"));
}

// One row for splashTypeFor: the ending status, the score and the draw that go in, and the prompt
// type that must come out, with -1 for no prompt.
struct PromptCase {
    int status;
    int score;
    uint32_t draw;
    int type;
};

class PromptDecisionTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptDecisionTest, FollowsTheEndingStatusAndTheDraw) {
    const PromptCase& c = GetParam();
    EXPECT_EQ(EndingLayer::splashTypeFor(c.status, c.score, c.draw), c.type);
}

// Neighbouring draws fix the limits: status 0 prompts at 3 but not at 4, status 1 at 4 but not at
// 5, status 2 at 6 but not at 7. A score of 0 gets no share prompt even at draw 3. The largest
// uint32_t draw also prompts for status 0, so a plain upper limit on the unsigned draw would not
// satisfy the table.
INSTANTIATE_TEST_SUITE_P(
    Statuses, PromptDecisionTest,
    ::testing::Values(PromptCase{0, 10, 3, SplashLayer::Tweet}, PromptCase{0, 10, 4, -1},
                      PromptCase{0, 0, 3, -1}, PromptCase{1, 30, 4, SplashLayer::Tweet},
                      PromptCase{1, 30, 5, -1}, PromptCase{2, 2, 6, SplashLayer::Ranking},
                      PromptCase{2, 2, 7, -1}, PromptCase{3, 10, 7, SplashLayer::Review},
                      PromptCase{4, 10, 0, -1}, PromptCase{-1, 10, 0, -1},
                      PromptCase{0, 10, 4294967295u, SplashLayer::Tweet}),
    [](const ::testing::TestParamInfo<PromptCase>& info) {
        const PromptCase& c = info.param;
        // Test names may hold only letters, digits and underscores, so a minus sign is spelled
        // out: status -1 with score 10 and draw 0 becomes StatusMinus1Score10Draw0. Score and draw
        // are part of the name because statuses repeat and names must be unique.
        return "Status" + std::string(c.status < 0 ? "Minus" : "") +
               std::to_string(c.status < 0 ? -c.status : c.status) + "Score" +
               std::to_string(c.score) + "Draw" + std::to_string(c.draw);
    });

TEST(ShareTextTest, NamesTheStoreTitleTwiceTheStageTheScoreAndTheStorePage) {
    EXPECT_EQ(EndingLayer::shareText(engine::Platform::Android, 3, 12),
              std::string("Android アプリゲーム「トワインステップ」 ステージ3でスコア12突破！！ "
                          "#トワインステップ ") +
                  kStoreUrlAndroid);
    // The literal becomes a std::string first, so that + can join the store address to it.
    const std::string ios = std::string(
                                "iPhone アプリゲーム「トワインステップ」 "
                                "ステージ3でスコア12突破！！ #トワインステップ ") +
                            kStoreUrlIos;
    EXPECT_EQ(EndingLayer::shareText(engine::Platform::IPhone, 3, 12), ios);
    // An iPad shares the very text of an iPhone, device word included. A platform without a store
    // page gets an empty text.
    EXPECT_EQ(EndingLayer::shareText(engine::Platform::IPad, 3, 12), ios);
    EXPECT_EQ(EndingLayer::shareText(engine::Platform::Other, 3, 12), "");
}

TEST_F(ResultTest, YesOnAShareTextSendsItToTheHost) {
    JavaHost::setCanAdRectSplashShow(true);
    fail(2, 3);
    // Sets the prompt directly, so the test does not depend on the draw that decides whether a
    // share prompt comes.
    ending()->setSplash(SplashLayer::Tweet);
    auto* splash = ending()->getChildByTag<SplashLayer>(EndingLayer::kTagSplash);
    ASSERT_NE(splash, nullptr);
    takeHostCalls();
    splash->yesTouched();
    EXPECT_THAT(takeHostCalls(),
                Contains("host: launchTwitter(\"Android アプリゲーム「トワインステップ」 "
                         "ステージ2でスコア3突破！！ "
                         "#トワインステップ " +
                         std::string(kStoreUrlAndroid) + "\")"));
}

// One way to answer a prompt and the host calls it must lead to. The name also becomes the test's
// name, so it must be unique and hold letters, digits or underscores only.
struct PromptAnswerCase {
    const char* name;
    int type;
    bool yes;
    // The host calls the answer makes, in order, by their beginnings.
    std::vector<std::string> calls;
};
// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// its raw bytes.
void PrintTo(const PromptAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// ResultTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PromptAnswerTest : public ResultTest,
                         public ::testing::WithParamInterface<PromptAnswerCase> {};

// However the prompt is answered, the icon advert goes back to the result screen's placement
// before anything else the answer does.
TEST_P(PromptAnswerTest, TheIconAdvertGoesBackToTheResultThenTheAnswerIsCarriedOut) {
    const PromptAnswerCase& c = GetParam();
    JavaHost::setCanAdRectSplashShow(true);
    fail(2, 3);
    ending()->setSplash(c.type);
    auto* splash = ending()->getChildByTag<SplashLayer>(EndingLayer::kTagSplash);
    ASSERT_NE(splash, nullptr);
    step(2);
    // Drops the calls made up to here, the prompt's own included, because the list below is
    // compared in full.
    takeHostCalls();
    auto* menu = splash->getChildByTag<engine::Menu>(SplashLayer::kTagMenu);
    tapNode(menu->getChildren().at(c.yes ? 0 : 1).get());
    ASSERT_EQ(ending()->getChildByTag(EndingLayer::kTagSplash), nullptr);
    const std::vector<std::string> calls = takeHostCalls();
    // Comparing the sizes first catches an extra call and keeps the loop from reading past the end
    // of the shorter list.
    ASSERT_EQ(calls.size(), c.calls.size()) << ::testing::PrintToString(calls);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].rfind(c.calls[i], 0), 0u) << calls[i] << " is not " << c.calls[i];
}

// Yes gives the icon advert call and then the action's own call; No gives the advert call alone.
// The launchTwitter entry stops at the opening quote because the text has its own tests.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromptAnswerTest,
    ::testing::Values(
        PromptAnswerCase{"YesToTweet",
                         SplashLayer::Tweet,
                         true,
                         {"host: showIconAd(2)", "host: launchTwitter(\""}},
        PromptAnswerCase{"NoToTweet", SplashLayer::Tweet, false, {"host: showIconAd(2)"}},
        PromptAnswerCase{"YesToReview",
                         SplashLayer::Review,
                         true,
                         {"host: showIconAd(2)", "host: launchReview()"}},
        PromptAnswerCase{"NoToReview", SplashLayer::Review, false, {"host: showIconAd(2)"}},
        PromptAnswerCase{"YesToRanking",
                         SplashLayer::Ranking,
                         true,
                         {"host: showIconAd(2)", "host: showLeaderBoard(0)"}},
        PromptAnswerCase{"NoToRanking", SplashLayer::Ranking, false, {"host: showIconAd(2)"}}),
    [](const ::testing::TestParamInfo<PromptAnswerCase>& info) { return info.param.name; });

// Tests the prompt on an otherwise empty scene, with a delegate that writes down what it is told,
// so neither a run nor a result screen is needed.
class SplashLayerTest : public RunFixture {
  protected:
    // Keeps the reports in the order they arrive, since the prompt must report its close before
    // the action.
    struct Journal : SplashDelegate {
        std::vector<std::string> calls;
        void tweetTouched() override { calls.push_back("tweet"); }
        void reviewTouched() override { calls.push_back("review"); }
        void rankingTouched() override { calls.push_back("ranking"); }
        void nextTouched() override { calls.push_back("next"); }
        void splashCloseTouched() override { calls.push_back("close"); }
    };
    // Runs a new scene for every prompt, so an earlier one cannot be mistaken for it. The scene
    // owns the layer once it is added, and the returned pointer is good only until the prompt
    // closes. Null means the type was refused.
    SplashLayer* show(SplashDelegate* delegate, int type) {
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene.get());
        engine::RefPtr<SplashLayer> splash = SplashLayer::createWithDelegate(delegate, type);
        if (!splash) return nullptr;
        // The second 10 is the tag that shown() looks for.
        scene->addChild(splash.get(), 10, 10);
        return splash.get();
    }
    engine::Node* answer(SplashLayer* splash, size_t index) {
        return splash->getChildByTag(SplashLayer::kTagMenu)->getChildren().at(index).get();
    }
    // Asks the running scene rather than the layer, because a closed prompt may already have been
    // destroyed.
    bool shown() const {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene && scene->getChildByTag(10);
    }
    Journal journal;
};

TEST_F(SplashLayerTest, YesReportsTheCloseThenTheActionOfItsType) {
    // Indexed by the numeric prompt type, so the order here must follow the values 0 to 3 of the
    // type constants.
    const char* expected[] = {"tweet", "review", "ranking", "next"};
    for (int type = 0; type < 4; ++type) {
        journal.calls.clear();
        SplashLayer* splash = show(&journal, type);
        ASSERT_NE(splash, nullptr);
        tapNode(answer(splash, 0));
        EXPECT_THAT(journal.calls, ElementsAre("close", expected[type])) << type;
        EXPECT_FALSE(shown());
    }
}

TEST_F(SplashLayerTest, NoReportsOnlyTheClose) {
    SplashLayer* splash = show(&journal, SplashLayer::Ranking);
    takeEffects();
    tapNode(answer(splash, 1));
    EXPECT_THAT(journal.calls, ElementsAre("close"));
    EXPECT_THAT(takeEffects(), ElementsAre("btn_tap.mp3"));
    EXPECT_FALSE(shown());
}

TEST_F(SplashLayerTest, ATapOutsideTheButtonsLeavesThePromptOpen) {
    show(&journal, SplashLayer::Tweet);
    // A point in a corner, away from both buttons. The log line below shows that the prompt's own
    // touch handler received the tap, so it was not simply lost.
    tap(engine::Vec2(5.f, 470.f));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_TRUE(logs->contains("SplashLayer::onTouchBegan"));
}

TEST_F(SplashLayerTest, WithoutADelegateTheButtonsOnlyClose) {
    // A prompt may have no delegate: Yes then has nobody to report to, yet it must still close and
    // make its sound.
    SplashLayer* splash = show(nullptr, SplashLayer::Review);
    takeEffects();
    tapNode(answer(splash, 0));
    EXPECT_FALSE(shown());
    EXPECT_THAT(takeEffects(), ElementsAre("btn_tap.mp3"));
}

TEST_F(SplashLayerTest, ATypeWithoutAPictureIsRefused) {
    // The types with a picture run from 0 to 3, so 4 and -1 lie just outside at either end.
    // createWithDelegate gives null for them and show() passes that on.
    EXPECT_EQ(show(&journal, 4), nullptr);
    EXPECT_EQ(show(&journal, -1), nullptr);
    EXPECT_TRUE(logs->contains("SplashLayer: no prompt of type 4"));
}

}  // namespace
}  // namespace runtest
