// A window session flown by the autopilot (--autoplay) on SDL's dummy video driver: a real mouse
// press or screen touch, pushed into SDL's event queue as a desktop would deliver it, takes over.
// The autopilot lifts its finger and touches nothing more; the player's finger steers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "driver/Autopilot.h"
#include "driver/HostCommandHooks.h"
#include "engine/Log.h"
#include "game/GameScene.h"
#include "game/StageLayer.h"
#include "ports/sdl/Runner.h"
#include "support/HeadlessApp.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchDir.h"
#include "support/StoreInspection.h"

namespace {

constexpr int kWindowWidth = 360, kWindowHeight = 640;
constexpr int kHeldTicks = 12;
constexpr int kWatchedTicks = 90;

SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// The middle of the window, as a mouse button or as a finger on a touch screen.
void pushMouse(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(theWindow());
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = kWindowWidth / 2;
    e.button.y = kWindowHeight / 2;
    SDL_PushEvent(&e);
}

void pushFinger(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.windowID = SDL_GetWindowID(theWindow());
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    e.tfinger.pressure = 1.f;
    SDL_PushEvent(&e);
}

struct Device {
    const char* name;
    void (*push)(Uint32 type);
    Uint32 down, up;
    int touchId;  // as the session numbers it
};

void PrintTo(const Device& c, std::ostream* out) {
    *out << c.name;
}

const Device kDevices[] = {
    {"Mouse", pushMouse, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, 0},
    {"TouchScreen", pushFinger, SDL_FINGERDOWN, SDL_FINGERUP, 1},
};

struct RecordedTouch {
    unsigned long frame;
    std::string phase;
    int id;
};

// The touches of a recorded session ("@FRAME down|move|up|cancel X Y ID").
std::vector<RecordedTouch> touchesOf(const std::string& file) {
    std::vector<RecordedTouch> touches;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        char at = 0;
        RecordedTouch touch;
        float x = 0, y = 0;
        if (!(words >> at >> touch.frame >> touch.phase) || at != '@') continue;
        if (touch.phase != "down" && touch.phase != "move" && touch.phase != "up" &&
            touch.phase != "cancel")
            continue;
        if (words >> x >> y >> touch.id) touches.push_back(touch);
    }
    return touches;
}

StageLayer* runningStage() {
    GameScene* run = Autopilot::findRun();
    if (!run || !run->getIsGameStart() || run->getIsGameOver() || run->getIsPause()) return nullptr;
    return Autopilot::findStage(run);
}

class PlayerTakesOverTest : public ::testing::TestWithParam<Device> {
  protected:
    void SetUp() override {
        environment.set("SDL_VIDEODRIVER", "dummy");
        environment.set("SDL_AUDIODRIVER", "dummy");
        driver::clearHostCommandHooks();
    }
    void TearDown() override { driver::clearHostCommandHooks(); }

    testsupport::ScopedEnvironment environment;
    testsupport::ScratchDir dir;
};

TEST_P(PlayerTakesOverTest, TheAutopilotLiftsItsFingerAndThePlayerSteers) {
    const Device& device = GetParam();
    engine::LogCapture log(true);
    enum class Phase { AwaitAutopilotHolding, AwaitTakeOver, Holding, AwaitLift, Watching, Done };
    Phase phase = Phase::AwaitAutopilotHolding;
    int ticksInPhase = 0;
    int heldTicks = 0, droppedWhileHeld = 0, touchedAfterLift = 0;
    bool wasTouching = true;
    driver::setFrameHook([&] {
        ++ticksInPhase;
        StageLayer* stage = runningStage();
        auto next = [&](Phase to) {
            phase = to;
            ticksInPhase = 0;
        };
        switch (phase) {
            case Phase::AwaitAutopilotHolding: {
                // Just after the autopilot pressed, so that its finger is still down when the
                // event is read.
                const bool touching = stage && stage->getIsTouching();
                if (touching && !wasTouching) {
                    device.push(device.down);
                    next(Phase::AwaitTakeOver);
                }
                wasTouching = touching;
                return;
            }
            case Phase::AwaitTakeOver:
                if (log.contains("a player took over from the autopilot")) next(Phase::Holding);
                return;
            case Phase::Holding:
                if (!stage) return;  // the run ended under the player's finger
                ++heldTicks;
                if (!stage->getIsTouching()) ++droppedWhileHeld;
                if (ticksInPhase >= kHeldTicks) {
                    device.push(device.up);
                    next(Phase::AwaitLift);
                }
                return;
            case Phase::AwaitLift:
                if (!stage || !stage->getIsTouching()) next(Phase::Watching);
                return;
            case Phase::Watching:
                if (stage && stage->getIsTouching()) ++touchedAfterLift;
                if (ticksInPhase >= kWatchedTicks) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    next(Phase::Done);
                }
                return;
            case Phase::Done:
                return;
        }
    });
    ASSERT_TRUE(testsupport::makeStoreWithTheTutorialSeen(dir.file("store")));
    // The title, then stage 1 on the stage select; the autopilot starts the run and flies it.
    dir.write("script.txt", "@0 tap 160 284\n@90 tap 64.3 451.66\n@1200 quit\n");
    testsupport::freshProcessState();
    std::vector<std::string> args = {
        "twinestep",    "--autoplay",
        "--data-dir",   dir.file("store"),
        "--assets",     std::string(TWINESTEP_SOURCE_DIR) + "/assets",
        "--seed",       testsupport::kReplaySeed,
        "--start-time", testsupport::kReplayStartTime,
        "--window",     std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight),
        "--script",     dir.file("script.txt"),
        "--record",     dir.file("session.txt")};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    GameApp app;
    ASSERT_EQ(runDesktop(static_cast<int>(argv.size()), argv.data(), app), 0);
    ASSERT_EQ(phase, Phase::Done) << "the session ended before the player was done";

    EXPECT_GT(heldTicks, 0);
    EXPECT_EQ(droppedWhileHeld, 0) << "the player's held finger climbs";
    EXPECT_EQ(touchedAfterLift, 0) << "nothing climbs once the player lifts";
    EXPECT_EQ(log.count("a player took over from the autopilot"), 1);

    // In the recording: the autopilot's finger lifts before the player's goes down (in the same
    // frame when it was down then) and touches nothing after.
    const std::vector<RecordedTouch> touches = touchesOf(dir.file("session.txt"));
    size_t playerDown = touches.size();
    for (size_t i = 0; i < touches.size() && playerDown == touches.size(); ++i)
        if (touches[i].id == device.touchId && touches[i].phase == "down" && touches[i].frame > 90)
            playerDown = i;
    ASSERT_LT(playerDown, touches.size()) << "the player's touch was not queued";
    std::vector<RecordedTouch> pilotBefore, pilotAfter;
    for (size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].id != Autopilot::kFinger) continue;
        (i < playerDown ? pilotBefore : pilotAfter).push_back(touches[i]);
    }
    // It may have lifted by itself just before the player's event was read; either way its finger
    // is up once the player's lands.
    ASSERT_FALSE(pilotBefore.empty());
    EXPECT_EQ(pilotBefore.back().phase, "up")
        << "still down at frame " << pilotBefore.back().frame << " when the player's came";
    for (const RecordedTouch& touch : pilotAfter)
        ADD_FAILURE() << "the autopilot touched again: " << touch.phase << " at frame "
                      << touch.frame;
    bool playerLifted = false;
    for (size_t i = playerDown + 1; i < touches.size(); ++i)
        playerLifted |= touches[i].id == device.touchId && touches[i].phase == "up";
    EXPECT_TRUE(playerLifted);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayerTakesOverTest, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<Device>& info) {
                             return info.param.name;
                         });

}  // namespace
