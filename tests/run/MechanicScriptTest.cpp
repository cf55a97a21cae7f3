// The README's picture of each mechanic, taken in the whole game: from a store where the tutorial
// is done and stages 1 to 10 are open, the title's play button, the stage of that type in the
// stage select, the help's tap, and a run flown by the rope planner until a little after its
// second point, with the score, the goal gauge and the pause button on screen.
//
// A pilot flies each run from the runner's frame hook and writes what it does, with the
// screenshot command, as a replay script in the build tree (mechanic-scripts/). The scripts
// committed in docs/scripts/ were written that way (scripts/screenshots.sh replays them); each
// must still reach its picture with nothing steering: in a run of its stage, alive, past its
// second point and short of the clear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "driver/HostCommandHooks.h"
#include "driver/RopePlanner.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "game/StageLayer.h"
#include "ports/jvm/JavaHost.h"
#include "ports/jvm/JavaHostWiring.h"
#include "ports/sdl/Runner.h"
#include "progress/PrivateUserDefault.h"
#include "screens/StageScene.h"
#include "support/PilotScreen.h"
#include "support/RecordedFingers.h"
#include "support/ScratchDir.h"
#include "support/ScriptedAppTest.h"

namespace runtest {
namespace {

namespace fs = std::filesystem;
using desktop::JavaHost;

constexpr uint64_t kFrameLimit = 60 * 60;
constexpr int kShotScore = 2;
// Frames after the point that brings the score to kShotScore: the rope has flown on a little.
constexpr uint64_t kFramesAfterThePoint = 20;
constexpr int kOpenStages = 10;

std::string shotName(int type) {
    return "mechanic_type" + std::to_string(type) + ".png";
}

std::string scriptName(int type) {
    return "mechanic_type" + std::to_string(type) + ".txt";
}

GameScene* runningGame() {
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.isInTransition() ? nullptr : director.getRunningScene();
    return scene ? scene->getChildByTag<GameScene>(GameScene::kTagInScene) : nullptr;
}

StageLayer* stageOf(GameScene& game) {
    auto* layer = game.getChildByTag<GameLayer>(GameScene::kTagGameLayer);
    return layer ? layer->getStage() : nullptr;
}

// Plays the app from its frame hook to the picture of stage `type`, writing down what it did.
class Pilot {
  public:
    explicit Pilot(int type) : type_(type) {}

    void tick() {
        const uint64_t frame = frames_++;
        if (shotFrame_) return;
        engine::Scene* scene = testsupport::screenToPlay(fingers_, frame, 90);
        if (!scene) return;
        if (auto* stages = scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
            if (engine::MenuItem* button = stages->getStageButton(type_))
                fingers_.tapOn(frame, button, 90);
        } else if (GameScene* game = runningGame()) {
            fly(frame, *game);
        }
    }

    std::string script() const {
        std::string text = "# Written by the mechanic-script test's pilot: stage " +
                           std::to_string(type_) + ", a run to just past its second point.\n";
        text += "# twinestep --headless --data-dir DIR --seed " +
                std::string(testsupport::kReplaySeed) + " --start-time " +
                testsupport::kReplayStartTime +
                " --script THIS_FILE (DIR: tutorial done, stages 1 to 10 open)\n";
        for (const std::string& line : fingers_.lines()) text += line + "\n";
        text += "@" + std::to_string(shotFrame_ + 1) + " quit\n";
        return text;
    }
    bool tookTheShot() const { return shotFrame_ != 0; }
    bool died() const { return died_; }

  private:
    void fly(uint64_t frame, GameScene& game) {
        if (game.getIsGameOver()) {
            died_ = true;
            return;
        }
        if (game.getChildByTag(GameScene::kTagHelpLayer)) {
            fingers_.letGo(frame);
            fingers_.tap(frame, testsupport::RecordedFingers::windowCentre(), 20);
            return;
        }
        StageLayer* stage = stageOf(game);
        if (!stage || !stage->getPlayer() || !game.getIsGameStart()) {
            fingers_.letGo(frame);
            return;
        }
        if (game.getScore() >= kShotScore && !pointFrame_) pointFrame_ = frame;
        if (pointFrame_ && frame >= pointFrame_ + kFramesAfterThePoint) {
            shotFrame_ = frame;
            fingers_.record(frame, "screenshot " + shotName(type_));
            return;
        }
        const float target = planner_.target(*stage);
        fingers_.steer(frame, RopePlanner::wantsFinger(stage->getPlayer()->getPositionY(),
                                                       stage->getSpeedY(), target));
    }

    int type_;
    uint64_t frames_ = 0;
    uint64_t pointFrame_ = 0;
    uint64_t shotFrame_ = 0;
    bool died_ = false;
    RopePlanner planner_;
    testsupport::RecordedFingers fingers_;
};

// What the screen showed when the picture was taken, seen from the frame hook.
struct AtTheShot {
    bool inRun = false;
    int stageId = 0;
    int score = 0;
    int target = 0;
    bool over = false;
};

class MechanicScriptTest : public testsupport::ScriptedAppTest<int> {
  protected:
    void SetUp() override {
        connectHost({{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}});
    }
    // The store the pictures start from; scripts/screenshots.sh writes the same keys.
    static void openStages(const std::string& store) {
        engine::SettingsStore::setDataDir(store);
        ASSERT_TRUE(PrivateUserDefault::setIsTutorialDone(true));
        for (int id = 1; id <= kOpenStages; ++id)
            ASSERT_TRUE(PrivateUserDefault::setStageUnlocked(id, true));
        engine::SettingsStore::setDataDir("");
    }
    // Runs the app, noting what the screen shows on the frame the script's screenshot is taken.
    int runWatched(const std::string& store, const std::vector<std::string>& extra, Pilot* pilot,
                   uint64_t shotFrame, AtTheShot& seen) {
        uint64_t frame = 0;
        driver::setFrameHook([&] {
            JavaHost::pump();
            if (pilot) pilot->tick();
            if (frame++ != shotFrame) return;
            GameScene* game = runningGame();
            if (!game) return;
            seen.inRun = stageOf(*game) != nullptr && game->getIsGameStart();
            seen.stageId = game->getStageId();
            seen.score = game->getScore();
            seen.target = game->getStage() ? game->getStage()->score : 0;
            seen.over = game->getIsGameOver();
        });
        return testsupport::runHeadlessApp(store, extra);
    }
    static void expectThePicture(int type, const AtTheShot& seen) {
        EXPECT_TRUE(seen.inRun) << "the picture is not of a run";
        EXPECT_EQ(seen.stageId, type);
        EXPECT_FALSE(seen.over) << "the run had ended";
        EXPECT_GE(seen.score, kShotScore);
        EXPECT_LT(seen.score, seen.target) << "the run had cleared";
    }
    static uint64_t screenshotFrame(const fs::path& script, const std::string& shot) {
        std::ifstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            unsigned long long frame = 0;
            char name[128] = {};
            if (std::sscanf(line.c_str(), "@%llu screenshot %127s", &frame, name) == 2 &&
                shot == name)
                return frame;
        }
        return 0;
    }
};

TEST_P(MechanicScriptTest, APilotFliesTheStageToItsPictureAndWritesItsScript) {
    const int type = GetParam();
    openStages(scratch + "/flown");
    Pilot pilot(type);
    AtTheShot ignored;
    ASSERT_EQ(runWatched(scratch + "/flown", {"--frames", std::to_string(kFrameLimit)}, &pilot, 0,
                         ignored),
              0);
    ASSERT_FALSE(pilot.died()) << "the pilot lost the run before its picture";
    ASSERT_TRUE(pilot.tookTheShot()) << "the pilot never reached the picture";
    const fs::path scripts = fs::path(TWINESTEP_BINARY_DIR) / "mechanic-scripts";
    fs::create_directories(scripts);
    std::ofstream(scripts / scriptName(type)) << pilot.script();
}

TEST_P(MechanicScriptTest, TheCommittedScriptStillReachesThePicture) {
    const int type = GetParam();
    const fs::path script = fs::path(TWINESTEP_SOURCE_DIR) / "docs" / "scripts" / scriptName(type);
    ASSERT_TRUE(fs::exists(script)) << script;
    const uint64_t shotFrame = screenshotFrame(script, shotName(type));
    ASSERT_GT(shotFrame, 0u) << "no screenshot of " << shotName(type) << " in " << script;
    openStages(scratch + "/replayed");
    AtTheShot seen;
    const std::string shots = scratch + "/shots";
    ASSERT_EQ(
        runWatched(scratch + "/replayed", {"--script", script.string(), "--screenshot-dir", shots},
                   nullptr, shotFrame, seen),
        0);
    expectThePicture(type, seen);
    EXPECT_TRUE(fs::exists(shots + "/" + shotName(type)));
}

INSTANTIATE_TEST_SUITE_P(Types, MechanicScriptTest, ::testing::Range(2, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace runtest
