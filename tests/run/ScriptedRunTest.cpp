// Headless runs of the whole app, driven by the desktop runner from a replay script, from a fresh
// store: title, stage select, stage 1, and a clear, a revive after a bar, or a result after a bar
// without a video.
//
// The script is written first by a pilot that watches the game from the runner's frame hook and
// records every touch and host report it makes, with its frame; the same script then drives a
// second run on another fresh store with nothing watching, and both runs must leave the same
// progress behind. The scripts are kept in the build tree (run-scripts/) for the runner binary.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "RunFixture.h"
#include "driver/HostCommandHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/store/SettingsStore.h"
#include "game/GameLayer.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "ports/jvm/JavaHostWiring.h"
#include "ports/sdl/Runner.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "screens/EndingLayer.h"
#include "screens/ReviveLayer.h"
#include "screens/StageScene.h"
#include "stages/Stage1Layer.h"
#include "support/PilotScreen.h"
#include "support/RecordedFingers.h"
#include "support/ScratchDir.h"
#include "support/ScriptedAppTest.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialScene.h"

namespace runtest {
namespace {

namespace fs = std::filesystem;
using desktop::JavaHost;

constexpr uint64_t kFrameLimit = 60 * 120;

enum class Plan { Clear, ReviveAfterABar, BarWithoutAVideo };

// Plays the app from its frame hook, as a person would, and writes down what it did.
class Pilot {
  public:
    explicit Pilot(Plan plan) : plan(plan) {}

    void tick() {
        const uint64_t frame = frames++;
        if (frame == 0 && plan == Plan::BarWithoutAVideo) {
            JavaHost::setVideoAvailable(false);
            fingers.record(frame, "video unavailable");
        }
        if (endFrame) return;
        engine::Scene* scene = testsupport::screenToPlay(fingers, frame, 90);
        if (!scene) return;
        if (auto* stages = scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
            if (engine::MenuItem* one = stages->getStageButton(1)) fingers.tapOn(frame, one, 90);
        } else if (auto* game = scene->getChildByTag<GameScene>(GameScene::kTagInScene)) {
            playGame(frame, *game);
        } else if (auto* tutorial =
                       scene->getChildByTag<TutorialScene>(TutorialScene::kTagInScene)) {
            // A fresh store opens the tutorial first; this run skips it from its help overlay.
            engine::Node* help = tutorial->getChildByTag(TutorialScene::kTagHelpLayer);
            engine::Node* menu =
                help ? help->getChildByTag(TutorialHelpLayer::kTagSkipMenu) : nullptr;
            if (menu && !menu->getChildren().empty())
                fingers.tapOn(frame, menu->getChildren().front().get(), 90);
        }
    }

    // The script of what was done, ending one second after the result appeared.
    std::string script() const {
        std::string text = "# Written by the scripted-run test's pilot.\n";
        for (const std::string& line : fingers.lines()) text += line + "\n";
        text += "@" + std::to_string(endFrame + 60) + " quit\n";
        return text;
    }
    bool finished() const { return endFrame != 0; }

  private:
    void playGame(uint64_t frame, GameScene& game) {
        if (game.getIsGameOver()) diedOnce = true;
        if (game.getChildByTag(GameScene::kTagEndingLayer)) {
            endFrame = frame;
            return;
        }
        if (game.getChildByTag(GameScene::kTagHelpLayer)) {
            fingers.letGo(frame);
            fingers.tap(frame, testsupport::RecordedFingers::windowCentre(), 20);
            return;
        }
        if (auto* revive = game.getChildByTag<ReviveLayer>(GameScene::kTagReviveLayer)) {
            if (revive->getIsTapEnabled()) {
                fingers.tapOn(frame, revive->getChildByTag(ReviveLayer::kTagDisk), 30);
            } else if (!videoFinished) {
                JavaHost::finishVideo();
                fingers.record(frame, "video finish");
                videoFinished = true;
            }
            return;
        }
        auto* layer = game.getChildByTag<GameLayer>(GameScene::kTagGameLayer);
        auto* stage = layer ? dynamic_cast<Stage1Layer*>(layer->getStage()) : nullptr;
        if (!stage || !stage->getPlayer() || !game.getIsGameStart() || game.getIsGameOver()) {
            fingers.letGo(frame);
            return;
        }
        const bool intoBar = plan != Plan::Clear && !diedOnce;
        fingers.steer(frame, stage1WantsFinger(*stage, intoBar));
    }

    Plan plan;
    uint64_t frames = 0;
    uint64_t endFrame = 0;
    bool diedOnce = false;
    bool videoFinished = false;
    testsupport::RecordedFingers fingers;
};

// What a run left in its store.
struct Progress {
    int clears = 0;
    int plays = 0;
    int best = 0;
    int unlockedSkin = 0;
    int totalScore = 0;
    bool stage2Unlocked = false;
    bool operator==(const Progress& o) const {
        return clears == o.clears && plays == o.plays && best == o.best &&
               unlockedSkin == o.unlockedSkin && totalScore == o.totalScore &&
               stage2Unlocked == o.stage2Unlocked;
    }
};

void PrintTo(const Progress& p, std::ostream* out) {
    *out << "{clears " << p.clears << ", plays " << p.plays << ", best " << p.best << ", skin "
         << p.unlockedSkin << ", total " << p.totalScore << ", stage 2 "
         << (p.stage2Unlocked ? "open" : "locked") << "}";
}

class ScriptedRunTest : public testsupport::ScriptedAppTest<Plan> {
  protected:
    void SetUp() override {
        connectHost({{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}});
    }
    Progress progressIn(const std::string& store) {
        engine::SettingsStore::setDataDir(store);
        Progress p;
        p.clears = PrivateUserDefault::getClearCount(1);
        p.plays = PrivateUserDefault::getTotalPlayCount();
        p.best = PrivateUserDefault::getBestScoreWithStage(1);
        p.unlockedSkin = PrivateUserDefault::getUnlockedSkin(1);
        p.totalScore = PrivateUserDefault::getTotalScore();
        p.stage2Unlocked = PrivateUserDefault::getStageUnlocked(2);
        engine::SettingsStore::setDataDir("");
        return p;
    }
    static const char* nameOf(Plan plan) {
        switch (plan) {
            case Plan::Clear:
                return "stage1_clear";
            case Plan::ReviveAfterABar:
                return "stage1_revive_after_a_bar";
            case Plan::BarWithoutAVideo:
                return "stage1_bar_without_video";
        }
        return "stage1";
    }
};

TEST_P(ScriptedRunTest, TheScriptReplaysTheRunOnAFreshStore) {
    const Plan plan = GetParam();

    // The pilot flies and writes the script.
    Pilot pilot(plan);
    driver::setFrameHook([&pilot] {
        JavaHost::pump();
        pilot.tick();
    });
    ASSERT_EQ(runApp(scratch + "/flown", {"--frames", std::to_string(kFrameLimit)}), 0);
    ASSERT_TRUE(pilot.finished()) << "the pilot never reached a result";
    const Progress flown = progressIn(scratch + "/flown");

    const fs::path scripts = fs::path(TWINESTEP_BINARY_DIR) / "run-scripts";
    fs::create_directories(scripts);
    const fs::path scriptFile = scripts / (std::string(nameOf(plan)) + ".txt");
    std::ofstream(scriptFile) << pilot.script();

    // The script alone replays it, with the desktop binary's wiring.
    ASSERT_TRUE(desktop::connectJavaHost());
    engine::LogCapture log(true);
    ASSERT_EQ(runApp(scratch + "/replayed", {"--script", scriptFile.string()}), 0);
    const Progress replayed = progressIn(scratch + "/replayed");
    EXPECT_EQ(replayed, flown);
    EXPECT_EQ(replayed.plays, 1) << "one result for the run";

    switch (plan) {
        case Plan::Clear:
            EXPECT_EQ(replayed.clears, 1);
            EXPECT_EQ(replayed.unlockedSkin, 1);
            EXPECT_TRUE(replayed.stage2Unlocked);
            EXPECT_TRUE(log.contains("score is 3"));
            EXPECT_FALSE(log.contains("ReviveLayer::onTouchBegan"));
            break;
        case Plan::ReviveAfterABar:
            EXPECT_TRUE(log.contains("ReviveLayer::onTouchBegan"));
            EXPECT_TRUE(log.contains("didVideoAdShowFinish"));
            EXPECT_EQ(replayed.clears, 1) << "the revived run flies on to the clear";
            break;
        case Plan::BarWithoutAVideo:
            EXPECT_EQ(replayed.clears, 0);
            EXPECT_FALSE(replayed.stage2Unlocked);
            EXPECT_FALSE(log.contains("ReviveLayer::onTouchBegan"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, ScriptedRunTest,
                         ::testing::Values(Plan::Clear, Plan::ReviveAfterABar,
                                           Plan::BarWithoutAVideo),
                         [](const ::testing::TestParamInfo<Plan>& info) {
                             switch (info.param) {
                                 case Plan::Clear:
                                     return std::string("Clear");
                                 case Plan::ReviveAfterABar:
                                     return std::string("ReviveAfterABar");
                                 case Plan::BarWithoutAVideo:
                                     return std::string("BarWithoutAVideo");
                             }
                             return std::string("Plan");
                         });

}  // namespace
}  // namespace runtest
