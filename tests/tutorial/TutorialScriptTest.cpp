// Headless runs of the whole app through the tutorial, from a fresh store: the title's play button
// opens the tutorial, a tap starts the play, the play is cleared with three points (or flown into
// the first bar), the closing overlay leads on to the stage select.
//
// A pilot flies each run from the runner's frame hook and writes down what it does, with
// screenshot commands at the moments worth seeing, as a replay script in the build tree
// (tutorial-scripts/). The scripts committed beside this test (scripts/) were written that way;
// each is replayed by the runner with nothing steering, and must still reach its outcome.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameApp.h"
#include "driver/HostCommandHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/store/SettingsStore.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "ports/jvm/JavaHostWiring.h"
#include "ports/sdl/Runner.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "screens/StageScene.h"
#include "support/BarOpening.h"
#include "support/PilotScreen.h"
#include "support/RecordedFingers.h"
#include "support/ScratchDir.h"
#include "support/ScriptedAppTest.h"
#include "tutorial/TutorialEndingLayer.h"
#include "tutorial/TutorialHelpLayer.h"
#include "tutorial/TutorialLayer.h"
#include "tutorial/TutorialScene.h"

namespace tutorialtest {
namespace {

namespace fs = std::filesystem;
using desktop::JavaHost;

// 5400 frames, 90 s at 60 frames a second. It bounds the flown run, because the pilot only stops
// acting at the stage select and asks for no quit; the quit line exists in its written script
// alone.
constexpr uint64_t kFrameLimit = 60 * 90;
constexpr const char* kAchievement = "host: reportAchievementWithIndex(1, 0)";

enum class Plan { Clear, Fail };

// The name is the script's file name and the prefix of its screenshots, so a change here also
// means renaming the committed scripts.
const char* nameOf(Plan plan) {
    return plan == Plan::Clear ? "tutorial_clear" : "tutorial_fail";
}

// Null while a transition runs, so nobody steers or judges a tutorial that is still fading in or
// out.
TutorialScene* runningTutorial() {
    engine::Director& director = engine::Director::getInstance();
    engine::Scene* scene = director.isInTransition() ? nullptr : director.getRunningScene();
    return scene ? scene->getChildByTag<TutorialScene>(TutorialScene::kTagInScene) : nullptr;
}

// Plays the app from its frame hook, as a person would, and writes down what it did.
class Pilot {
  public:
    explicit Pilot(Plan plan) : plan(plan) {}

    // Must be called exactly once a frame. The count advances before any early return, because its
    // values become the frame numbers of the script: a skipped count would shift every later
    // command in the replay.
    void tick() {
        const uint64_t frame = frames++;
        if (endFrame) return;
        engine::Scene* scene = testsupport::screenToPlay(fingers, frame, 90);
        if (!scene) return;
        if (TutorialScene* tutorial = runningTutorial()) {
            playTutorial(frame, *tutorial);
        } else if (scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
            screenshotOnce(frame, "stage_select");
            // Ends the pilot's work: later ticks return at once.
            endFrame = frame;
        }
    }

    std::string script() const {
        std::string text =
            std::string("# ") + nameOf(plan) +
            ": written by the tutorial's scripted-run test (its pilot); replay with\n"
            "# twinestep --headless --data-dir FRESH_DIR --seed 20261223 "
            "--start-time 1798761600 --script THIS_FILE --screenshot-dir DIR\n";
        for (const std::string& line : fingers.lines()) text += line + "\n";
        // Leaves 30 frames after the stage select's picture was asked for. An endFrame of 2000
        // gives "@2030 quit".
        text += "@" + std::to_string(endFrame + 30) + " quit\n";
        return text;
    }
    bool finished() const { return endFrame != 0; }

  private:
    // The order of the checks matters. The game over flag stays set while the closing overlay
    // shows, so the overlay is tested first; otherwise the branch for a finished play would return
    // and the overlay's button would never be tapped.
    void playTutorial(uint64_t frame, TutorialScene& tutorial) {
        if (auto* ending = tutorial.getChildByTag(TutorialScene::kTagEndingLayer)) {
            // Once the overlay has settled: a picture of it, then its button.
            if (seenFor("ending", frame) == 20) screenshotOnce(frame, "ending");
            // The overlay is first seen at 0, pictured at 20 and tapped from 30 on. The tap is
            // asked for on each frame until the overlay is gone.
            if (seenFor("ending", frame) < 30) return;
            engine::Node* menu = ending->getChildByTag(TutorialEndingLayer::kTagMenu);
            fingers.tapOn(frame, menu->getChildren().front().get(), 90);
            return;
        }
        if (tutorial.getChildByTag(TutorialScene::kTagHelpLayer)) {
            if (seenFor("help", frame) == 20) screenshotOnce(frame, "help");
            // The window's centre lies away from the overlay's skip button, so this tap starts the
            // play instead of leaving.
            if (seenFor("help", frame) >= 30)
                fingers.tap(frame, testsupport::RecordedFingers::windowCentre(), 20);
            return;
        }
        if (!tutorial.getIsGameStart() || tutorial.getIsGameOver()) {
            // Lifts a finger still held from steering, so that it is not down when the closing
            // overlay opens.
            fingers.letGo(frame);
            // The result picture is fully shown 0.15 s after the end.
            if (tutorial.getIsGameOver() && seenFor("result", frame) == 9)
                screenshotOnce(frame, "result");
            return;
        }
        // The count starts with the first hint and is never reset, so this fits one frame of the
        // run. The picture is of whatever hint shows 30 frames after the first appeared.
        if (tutorial.getChildByTag(TutorialScene::kTagHint) && seenFor("hint", frame) == 30)
            screenshotOnce(frame, "hint");
        TutorialLayer* layer = tutorial.getTutorialLayer();
        // To fail, the finger is held down whenever the head is not at the top, with no regard to
        // the bars. To clear, it follows the next opening.
        fingers.steer(frame, plan == Plan::Clear ? testsupport::wantsFingerThroughOpening(*layer)
                                                 : !layer->getIsTopHit());
    }
    // Frames since `what` was first seen (0 on the first sight).
    uint64_t seenFor(const std::string& what, uint64_t frame) {
        auto found = firstSeen.find(what);
        // The first sight is kept for the whole run. With "help" first seen at frame 100, frame
        // 120 gives 20, even if the overlay had been away in between.
        if (found == firstSeen.end()) found = firstSeen.emplace(what, frame).first;
        return frame - found->second;
    }
    void screenshotOnce(uint64_t frame, const std::string& what) {
        const std::string file = std::string(nameOf(plan)) + "_" + what + ".png";
        // One picture for each name: a second command with the same file would overwrite the
        // first.
        if (std::find(shots.begin(), shots.end(), file) != shots.end()) return;
        shots.push_back(file);
        fingers.record(frame, "screenshot " + file);
    }

    Plan plan;
    uint64_t frames = 0;
    // 0 means not finished. The stage select cannot be the screen on the very first tick, so 0 is
    // free for this.
    uint64_t endFrame = 0;
    std::map<std::string, uint64_t> firstSeen;
    testsupport::RecordedFingers fingers;
    std::vector<std::string> shots;
};

// Watches a replayed run without touching it.
struct Outcome {
    bool tutorialSeen = false;
    bool started = false;
    bool ended = false;
    bool success = false;
    int score = 0;
    bool stageSelectAfterwards = false;

    // Called once a frame, and it only reads. The flags are never set back, so they outlast the
    // tutorial scene, which is gone by the time they are checked.
    void observe() {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        if (TutorialScene* tutorial = runningTutorial()) {
            tutorialSeen = true;
            started = started || tutorial->getIsGameStart();
            // Leaving from the help overlay sets the game over flag too. Asking for a started play
            // as well keeps that from counting as an end.
            if (tutorial->getIsGameOver() && tutorial->getIsGameStart()) {
                ended = true;
                success = tutorial->getIsSuccess();
            }
            score = std::max(score, tutorial->getScore());
        } else if (scene && scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
            // A stage select seen before any tutorial does not count.
            stageSelectAfterwards = tutorialSeen;
        }
    }
};

class TutorialScriptTest : public testsupport::ScriptedAppTest<Plan> {
  protected:
    // Without the recording host there would be no calls for achievementsReported() to count.
    void SetUp() override { connectHost({{"twinestep.host.record", "true"}}); }
    bool tutorialDoneIn(const std::string& store) {
        // The data directory is a setting of the whole process, so it points at the finished run's
        // store only for this one read and is set back before returning.
        engine::SettingsStore::setDataDir(store);
        const bool done = PrivateUserDefault::getIsTutorialDone();
        engine::SettingsStore::setDataDir("");
        return done;
    }
    // Takes the calls out of the host's record, so it can answer only once for each run.
    int achievementsReported() {
        const std::vector<std::string> calls = JavaHost::takeCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), kAchievement));
    }
    void expectOutcome(Plan plan, const Outcome& outcome) {
        EXPECT_TRUE(outcome.started);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.success, plan == Plan::Clear);
        EXPECT_EQ(outcome.score, plan == Plan::Clear ? 3 : 0);
        EXPECT_TRUE(outcome.stageSelectAfterwards) << "the play button's tutorial leads on there";
    }
};

TEST_P(TutorialScriptTest, APilotFliesTheTutorialFromAFreshStoreAndWritesItsScript) {
    const Plan plan = GetParam();
    Pilot pilot(plan);
    Outcome outcome;
    // The pilot acts first and the outcome is read after it in the same frame.
    driver::setFrameHook([&] {
        JavaHost::pump();
        pilot.tick();
        outcome.observe();
    });
    ASSERT_EQ(runApp(scratch + "/flown", {"--frames", std::to_string(kFrameLimit)}), 0);
    // Stops before the script is written: with endFrame still 0 it would end in "@30 quit" and
    // replay nothing of the tutorial.
    ASSERT_TRUE(pilot.finished()) << "the pilot never reached the stage select";
    expectOutcome(plan, outcome);
    EXPECT_EQ(achievementsReported(), 1);
    EXPECT_TRUE(tutorialDoneIn(scratch + "/flown"));

    const fs::path scripts = fs::path(TWINESTEP_BINARY_DIR) / "tutorial-scripts";
    fs::create_directories(scripts);
    std::ofstream(scripts / (std::string(nameOf(plan)) + ".txt")) << pilot.script();
}

TEST_P(TutorialScriptTest, TheCommittedScriptReplaysToTheSameOutcome) {
    const Plan plan = GetParam();
    const fs::path script = fs::path(TWINESTEP_SOURCE_DIR) / "tests" / "tutorial" / "scripts" /
                            (std::string(nameOf(plan)) + ".txt");
    ASSERT_TRUE(fs::exists(script)) << script;
    Outcome outcome;
    driver::setFrameHook([&] {
        JavaHost::pump();
        outcome.observe();
    });
    const std::string shots = scratch + "/screens";
    // No frame limit is given, as the script's own quit line ends this run. Its store is a fresh
    // directory, like the one the pilot flew from.
    ASSERT_EQ(
        runApp(scratch + "/replayed", {"--script", script.string(), "--screenshot-dir", shots}), 0);
    expectOutcome(plan, outcome);
    EXPECT_EQ(achievementsReported(), 1);
    EXPECT_TRUE(tutorialDoneIn(scratch + "/replayed"));
    // The name follows the pattern of screenshotOnce(), so this also shows that the script's
    // commands reached the runner.
    EXPECT_TRUE(fs::exists(shots + "/" + nameOf(plan) + "_ending.png"));
    // TWINESTEP_TUTORIAL_SCREENS=DIR keeps the screenshots.
    if (const char* keep = std::getenv("TWINESTEP_TUTORIAL_SCREENS")) {
        fs::create_directories(keep);
        // The file names carry the plan's name, so both plans can share one directory, and a
        // repeated run replaces its earlier pictures.
        for (const fs::directory_entry& shot : fs::directory_iterator(shots))
            fs::copy_file(shot.path(), fs::path(keep) / shot.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, TutorialScriptTest, ::testing::Values(Plan::Clear, Plan::Fail),
                         [](const ::testing::TestParamInfo<Plan>& info) {
                             return std::string(info.param == Plan::Clear ? "Clear" : "Fail");
                         });

}  // namespace
}  // namespace tutorialtest
