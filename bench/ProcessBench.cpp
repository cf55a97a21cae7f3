// Whole-process figures of the game executable (build/twinestep) and of an hour of play:
//   StartUp/ProcessFloor   baseline: the executable started with --help, to its exit (loading
//                          the program and its libraries, and nothing of the game);
//   StartUp/NoJava         headless, without the JVM: process start to the first title frame
//                          drawn (the runner's line for a screenshot taken after frame 1; the
//                          PNG is written before that line);
//   StartUp/WithJava       the same with the desktop Java host in a JVM;
//   StartUp/JvmFloor       baseline: the JDK's own launcher with the host's VM options and
//                          -version, to its exit (a bare start of the VM, nothing of the game);
//   Hour/InProcess         an hour of play (216,000 frames) through the runner in this process,
//                          flown by a pilot that taps through the title and the stage select and
//                          then plays stage 1, dying in two runs of three and clearing in the
//                          third, retrying after each: resident size and live nodes after start
//                          and every six minutes. It writes down what it did as a replay script;
//   Hour/Driver            the headless driver replaying that script: frames per second of wall
//                          time, its peak resident size, and whether it left the same progress;
//   Steady/InProcess,      the same for an hour of steady play: one run of stage 1 that never
//   Steady/Driver          ends (its target raised out of reach in a copy of the stage table),
//                          so the frames are play frames and not the building of scenes;
//   Table/InProcess,       an hour of retries over the real stage table: a player with every
//   Table/Driver           stage open plays the first ten stages (one of each mechanic) in
//                          turn, back to the stage select after each run;
//   Worst/InProcess,       an hour of the dearest mechanic (kWorstStageType, the dearest whole
//   Worst/Driver           frame of FrameBench) in the rainbow skin: its one stage in a copy of
//                          the table, target out of reach, retried after each death;
//   Each InProcess play also counts the syncs of the process (fsync and fdatasync, SQLite's
//                          included) per run, from the first result left to the last
//                          (syncs_per_run: the launch's own writes left out);
//   Hour/DriverLongScript  the driver replaying the hour's script with a line for a finger that
//                          never went down added in every frame (ignored), so the script is
//                          many times longer and the play the same: its peak resident size
//                          beside Hour/Driver's shows whether memory follows the script.
// --play-frames=N plays N frames instead of an hour (for a quick run).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameApp.h"
#include "benchsupport/QuietStderr.h"
#include "benchsupport/StoreFile.h"
#include "benchsupport/SyncCounter.h"
#include "benchsupport/WeavingBot.h"
#include "driver/HostCommandHooks.h"
#include "driver/RopePlanner.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "game/GameLayer.h"
#include "game/GameScene.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "ports/sdl/Runner.h"
#include "progress/StageManager.h"
#include "screens/EndingLayer.h"
#include "screens/SplashLayer.h"
#include "screens/StageScene.h"
#include "stages/Stage1Layer.h"
#include "support/AssetCopy.h"
#include "support/BarOpening.h"
#include "support/PilotScreen.h"
#include "support/RecordedFingers.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace {

using benchsupport::syncCount;

using Clock = std::chrono::steady_clock;

constexpr uint64_t kHourFrames = 60 * 60 * 60;
constexpr uint64_t kSampleFrames = 60 * 60 * 6;
constexpr const char* kSeed = "20261223";
constexpr const char* kStartTime = "1798761600";
constexpr const char* kFirstFrameMarker = "runner: screenshot";

uint64_t playFrames = kHourFrames;
// Stage5Layer, the escalator columns.
constexpr int kWorstStageType = 7;
constexpr int kRainbowSkin = 9;
// Stages 1 to 10 of the table play the ten mechanics.
constexpr int kTableStagesPlayed = 10;
testsupport::ScratchDir* scratch = nullptr;

std::string gameExecutable() {
    return std::string(TWINESTEP_BINARY_DIR) + "/twinestep";
}

double residentMiB() {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0.0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// How a play's store starts.
enum class Progress {
    Returning,  // the tutorial seen, so the title leads to the stage select
    AllOpen,    // and the stages played on tour open (the stage select shows them from the top)
    Rainbow,    // and stage 1 played in the rainbow skin
};

// A returning player's store, with `progress` on top.
bool prepareStore(const std::string& dir, Progress progress = Progress::Returning) {
    ::mkdir(dir.c_str(), 0700);
    benchsupport::Rows rows = {{"Twinestep_IsTutorialDone", "1"}};
    if (progress == Progress::AllOpen)
        for (int stage = 1; stage <= kTableStagesPlayed; ++stage)
            rows["Twinestep_StageUnlocked_" + std::to_string(stage)] = "1";
    if (progress == Progress::Rainbow) {
        rows["Twinestep_UnlockedSkin_1"] = std::to_string(kRainbowSkin);
        rows["Twinestep_CurrentSkin_1"] = std::to_string(kRainbowSkin);
        rows["Twinestep_MaxUnlockedSkin"] = std::to_string(kRainbowSkin);
    }
    return benchsupport::writeDatabase(dir + "/settings.sqlite", rows);
}

struct Finished {
    bool ok = false;
    double markerSeconds = 0.0;  // to the marker line, or to the exit without a marker
    double exitSeconds = 0.0;
    double peakResidentMiB = 0.0;
    double cpuSeconds = 0.0;  // user and system time of the process
};

double secondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// Runs the executable with these arguments, standard output and input on /dev/null, and times
// it to the first standard-error line holding `marker` (when given) and to its exit.
Finished runProcess(const std::vector<std::string>& args, const char* marker) {
    Finished result;
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return result;
    }
    // Standard error is read to its end, so the child never blocks on a full pipe.
    std::string seen;
    bool marked = false;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        if (marker && !marked) {
            seen.append(buffer, static_cast<size_t>(n));
            if (seen.find(marker) != std::string::npos) {
                marked = true;
                result.markerSeconds = std::chrono::duration<double>(Clock::now() - start).count();
                seen.clear();
            } else if (seen.size() > sizeof buffer) {
                seen.erase(0, seen.size() - std::strlen(marker));
            }
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    result.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!marker) result.markerSeconds = result.exitSeconds;
    result.peakResidentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (!marker || marked);
    return result;
}

void timeProcess(benchmark::State& state, const std::vector<std::string>& args,
                 const char* marker) {
    double peak = 0.0;
    for (auto _ : state) {
        const Finished run = runProcess(args, marker);
        if (!run.ok) {
            state.SkipWithError("the game executable did not run as expected");
            return;
        }
        state.SetIterationTime(run.markerSeconds);
        peak = std::max(peak, run.peakResidentMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void StartUpProcessFloor(benchmark::State& state) {
    timeProcess(state, {gameExecutable(), "--no-java", "--help"}, nullptr);
}

// The launcher beside the libjvm.so the game would load (JDK/lib/server/libjvm.so).
std::string javaLauncher() {
    const std::string libjvm =
        desktop::JavaHost::findLibJvm(std::getenv("JAVA_HOME"), "/usr/lib/jvm");
    if (libjvm.empty()) return std::string();
    const std::filesystem::path java =
        std::filesystem::path(libjvm).parent_path().parent_path().parent_path() / "bin/java";
    return ::access(java.c_str(), X_OK) == 0 ? java.string() : std::string();
}

void StartUpJvmFloor(benchmark::State& state) {
    const std::string java = javaLauncher();
    if (java.empty()) {
        state.SkipWithError("no JDK launcher beside the game's libjvm.so");
        return;
    }
    timeProcess(state,
                {java, "-Xrs", "-XX:-UsePerfData", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1",
                 "-Xmx128m", "-version"},
                nullptr);
}

std::vector<std::string> firstFrameRun(bool withJava) {
    const std::string dir = scratch->file(withJava ? "start-java" : "start");
    prepareStore(dir);
    const std::string script =
        scratch->write((withJava ? "start-java" : "start") + std::string(".txt"),
                       "@1 screenshot title.png\n@1 quit\n");
    // Screenshots are refused inside the data folder.
    const std::string shots = dir + "-shots";
    std::vector<std::string> args = {gameExecutable(), "--headless", "--data-dir",       dir,
                                     "--script",       script,       "--screenshot-dir", shots};
    if (!withJava) args.insert(args.begin() + 1, "--no-java");
    return args;
}

void StartUpNoJava(benchmark::State& state) {
    timeProcess(state, firstFrameRun(false), kFirstFrameMarker);
}

void StartUpWithJava(benchmark::State& state) {
    timeProcess(state, firstFrameRun(true), kFirstFrameMarker);
}

// Plays from the runner's frame hook as a person would, and writes down every touch with its
// frame.
class Pilot {
  public:
    // A steady pilot never lets go on purpose: its one run goes on as long as the stage lets it.
    // The script goes to `scriptFile` as the pilot plays, so the pilot's own record does not
    // grow in memory with the length of play.
    // A touring pilot plays the first stages of the table in turn and goes back to the stage
    // select after every run.
    Pilot(bool steady, bool touring, const std::string& scriptFile)
        : steady(steady),
          touring(touring),
          script(std::fopen(scriptFile.c_str(), "w")),
          fingers(script) {
        if (script) std::fputs("# Play written by the process benchmark's pilot.\n", script);
    }
    ~Pilot() {
        if (script) std::fclose(script);
    }
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;
    bool isWriting() const { return script != nullptr; }

    void tick() {
        const uint64_t frame = frames++;
        engine::Scene* scene = testsupport::screenToPlay(fingers, frame, kSettleFrames);
        if (!scene) return;
        if (auto* stages = scene->getChildByTag<StageScene>(StageScene::kSceneTag)) {
            engine::MenuItem* next =
                stages->getStageButton(touring ? 1 + runs % kTableStagesPlayed : 1);
            if (!next || !onScreen(testsupport::RecordedFingers::middleOf(next)))
                next = stages->getStageButton(1);
            if (next) fingers.tapOn(frame, next, kSettleFrames);
        } else if (auto* game = scene->getChildByTag<GameScene>(GameScene::kTagInScene)) {
            playGame(frame, *game);
        }
    }

    uint64_t frames = 0;
    int runs = 0;
    int clears = 0;
    // The process's syncs when the first and the last result were left.
    long syncsAtFirstRun = 0;
    long syncsAtLastRun = 0;

  private:
    static constexpr uint64_t kSettleFrames = 90;
    // A run meant to end in a death lets go after this many points.
    static constexpr int kPointsBeforeLettingGo = 1;

    void playGame(uint64_t frame, GameScene& game) {
        if (auto* ending = game.getChildByTag<EndingLayer>(GameScene::kTagEndingLayer)) {
            fingers.letGo(frame);
            if (engine::Node* splash = ending->getChildByTag(EndingLayer::kTagSplash)) {
                engine::Node* menu = splash->getChildByTag(SplashLayer::kTagMenu);
                if (menu && !menu->getChildren().empty())
                    fingers.tapOn(frame, menu->getChildren().back().get(), 30);
                return;
            }
            engine::Node* panel = ending->getChildByTag(EndingLayer::kTagPanel);
            const int menuTag = touring || ending->getIsSuccess() ? EndingLayer::kTagSelectMenu
                                                                  : EndingLayer::kTagGoOnMenu;
            engine::Node* menu = panel ? panel->getChildByTag(menuTag) : nullptr;
            if (menu && !menu->getChildren().empty()) {
                fingers.tapOn(frame, menu->getChildren().front().get(), kSettleFrames);
                ++runs;
                if (runs == 1) syncsAtFirstRun = syncCount;
                syncsAtLastRun = syncCount;
                if (ending->getIsSuccess()) ++clears;
            }
            return;
        }
        if (game.getChildByTag(GameScene::kTagHelpLayer)) {
            fingers.letGo(frame);
            fingers.tap(frame, testsupport::RecordedFingers::windowCentre(), 20);
            return;
        }
        auto* layer = game.getChildByTag<GameLayer>(GameScene::kTagGameLayer);
        StageLayer* stage = layer ? layer->getStage() : nullptr;
        if (!stage || !stage->getPlayer() || !game.getIsGameStart() || game.getIsGameOver()) {
            fingers.letGo(frame);
            return;
        }
        const bool clearing = steady || runs % 3 == 2;
        if (!clearing && game.getScore() >= kPointsBeforeLettingGo) {
            fingers.letGo(frame);
            return;
        }
        // Stage 1 is steered through its gaps; the other mechanics are flown in slow waves
        // across the middle of the screen, meeting what comes.
        auto* first = dynamic_cast<Stage1Layer*>(stage);
        const float target =
            first ? testsupport::openingMiddle(*first) : benchsupport::WeavingBot::targetAt(frame);
        fingers.steer(frame, RopePlanner::wantsFinger(stage->getPlayer()->getPositionY(),
                                                      stage->getSpeedY(), target));
    }
    static bool onScreen(const engine::Vec2& point) {
        const engine::Size size = engine::Director::getInstance().getVisibleSize();
        return point.x > 0.f && point.y > 0.f && point.x < size.width && point.y < size.height;
    }

    bool steady;
    bool touring;
    // Opened before the fingers, which write into it.
    std::FILE* script;
    testsupport::RecordedFingers fingers;
};

// What a run of play left in its store.
std::string progressOf(const std::string& dir) {
    const benchsupport::Rows rows = benchsupport::readDatabase(dir + "/settings.sqlite");
    std::string summary;
    for (const char* name : {"Twinestep_TotalPlayCount", "Twinestep_TotalClearCount",
                             "Twinestep_TotalScore", "Twinestep_PlayCount_1"}) {
        auto it = rows.find(name);
        summary += std::string(name) + "=" + (it == rows.end() ? "-" : it->second) + " ";
    }
    return summary;
}

// A copy of the game's assets whose stage table holds stage 1 alone, playing the mechanic
// `stageType` with its target out of reach; empty when it cannot be made.
std::string endlessAssets(const std::string& name, int stageType) {
    const std::string root = scratch->file(name + "-assets");
    ::mkdir(root.c_str(), 0700);
    if (!std::filesystem::exists(root + "/images") && !testsupport::copyGameAssets(root, false))
        return "";
    scratch->write(name + "-assets/data/stages.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
                   "<dict><key>id</key><integer>1</integer><key>option_1</key><integer>1</integer>"
                   "<key>score</key><integer>1000000000</integer><key>stage</key><integer>" +
                       std::to_string(stageType) + "</integer></dict>\n</array>\n</plist>\n");
    return root;
}

// One way of playing: the pilot's manner, the stage table (the game's own when stageType is
// 0, else one endless stage of that mechanic) and the store it starts from. The in-process run
// writes the script and the progress the driver must reproduce.
struct Play {
    bool steady = false;
    bool touring = false;
    int stageType = 0;
    Progress progress = Progress::Returning;
    std::string name;
    std::string assets;  // "" for the game's own
    std::string script;
    std::string progressSeen;
};

Play retrying{false, false, 0, Progress::Returning, "retrying", "", "", ""};
Play steadyPlay{true, false, 1, Progress::Returning, "steady", "", "", ""};
Play touringPlay{false, true, 0, Progress::AllOpen, "touring", "", "", ""};
Play worstPlay{true, false, kWorstStageType, Progress::Rainbow, "worst", "", "", ""};

// What an earlier run in this process left behind goes, as if the process were new.
void forgetEarlierRuns() {
    engine::Director::getInstance().reset();
    StageManager::destroyInstance();
    AdInterstitialUtil::destroyInstance();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAll();
    engine::AudioEngine::getInstance().clearCalls();
}

void playInProcess(benchmark::State& state, Play& play) {
    if (play.stageType && play.assets.empty())
        play.assets = endlessAssets(play.name, play.stageType);
    if (play.stageType && play.assets.empty()) {
        state.SkipWithError("the endless stage table could not be made");
        return;
    }
    for (auto _ : state) {
        const std::string dir = scratch->file(play.name + "-in-process");
        if (!prepareStore(dir, play.progress)) {
            state.SkipWithError("the store could not be prepared");
            return;
        }
        forgetEarlierRuns();
        const std::string scriptFile = scratch->file(play.name + ".txt");
        Pilot pilot(play.steady, play.touring, scriptFile);
        if (!pilot.isWriting()) {
            state.SkipWithError("the script file could not be written");
            return;
        }
        std::vector<double> rss;
        std::vector<int> nodes;
        driver::setFrameHook([&] {
            pilot.tick();
            if (pilot.frames == 1 || pilot.frames % kSampleFrames == 0) {
                rss.push_back(residentMiB());
                nodes.push_back(engine::Node::getLiveNodeCount());
            }
        });
        const std::string frames = std::to_string(playFrames);
        std::vector<std::string> args = {"twinestep",    "--headless", "--frames", frames,
                                         "--data-dir",   dir,          "--seed",   kSeed,
                                         "--start-time", kStartTime};
        if (!play.assets.empty()) {
            args.push_back("--assets");
            args.push_back(play.assets);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int exitCode = 1;
        const double cpuStart = ownCpuSeconds();
        const Clock::time_point start = Clock::now();
        {
            benchsupport::QuietStderr quiet;
            GameApp app;
            exitCode = runDesktop(static_cast<int>(args.size()), argv.data(), app);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpuSeconds = ownCpuSeconds() - cpuStart;
        driver::setFrameHook(nullptr);
        state.SetIterationTime(seconds);
        if (exitCode != 0 || rss.empty()) {
            state.SkipWithError("the in-process run failed");
            return;
        }
        play.script = scriptFile;
        play.progressSeen = progressOf(dir);
        const size_t warm = std::min<size_t>(1, rss.size() - 1);
        state.counters["frames"] = static_cast<double>(pilot.frames);
        state.counters["fps"] = static_cast<double>(pilot.frames) / seconds;
        // Frames per second of processor time: without the time spent waiting for syncs.
        state.counters["cpu_fps"] = static_cast<double>(pilot.frames) / cpuSeconds;
        state.counters["runs"] = pilot.runs;
        if (pilot.runs > 1)
            state.counters["syncs_per_run"] =
                static_cast<double>(pilot.syncsAtLastRun - pilot.syncsAtFirstRun) /
                (pilot.runs - 1);
        state.counters["clears"] = pilot.clears;
        state.counters["rss_start_MiB"] = rss.front();
        state.counters["rss_6min_MiB"] = rss[warm];
        state.counters["rss_end_MiB"] = rss.back();
        state.counters["nodes_start"] = nodes.front();
        state.counters["nodes_max"] = *std::max_element(nodes.begin(), nodes.end());
        state.counters["nodes_end"] = nodes.back();
        std::string samples = "MiB and live nodes every 6 min:";
        for (size_t i = 0; i < rss.size(); ++i) {
            char text[48];
            std::snprintf(text, sizeof text, " %.1f/%d", rss[i], nodes[i]);
            samples += text;
        }
        state.SetLabel(samples);
    }
}

// The script with a line for finger 99, which never goes down, in every frame: the driver
// reads it and ignores it. Answers the new file, or "" when it cannot be written.
std::string lengthenedScript(const std::string& script, long& lines) {
    std::ifstream in(script);
    const std::string longer = script + ".long";
    std::ofstream out(longer);
    if (!in || !out) return "";
    lines = 0;
    uint64_t filled = 0;
    std::string line;
    auto fillTo = [&](uint64_t frame) {
        for (; filled < frame; ++filled, ++lines) out << "@" << filled << " move 1 1 99\n";
    };
    while (std::getline(in, line)) {
        unsigned long long frame = 0;
        if (std::sscanf(line.c_str(), "@%llu", &frame) == 1) fillTo(frame);
        out << line << "\n";
        ++lines;
    }
    fillTo(playFrames);
    return out ? longer : "";
}

void replayInDriver(benchmark::State& state, const Play& play, bool lengthened = false) {
    if (play.script.empty()) {
        state.SkipWithError("no replay script: the in-process run comes first");
        return;
    }
    long lines = 0;
    const std::string script = lengthened ? lengthenedScript(play.script, lines) : play.script;
    if (script.empty()) {
        state.SkipWithError("the longer script could not be written");
        return;
    }
    if (!lengthened) {
        std::ifstream in(script);
        std::string line;
        while (std::getline(in, line)) ++lines;
    }
    double peak = 0.0;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    bool same = true;
    for (auto _ : state) {
        testsupport::ScratchDir fresh;
        const std::string store = fresh.file("store");
        prepareStore(store, play.progress);
        std::vector<std::string> args = {gameExecutable(),
                                         "--no-java",
                                         "--headless",
                                         "--frames",
                                         std::to_string(playFrames),
                                         "--script",
                                         script,
                                         "--data-dir",
                                         store,
                                         "--seed",
                                         kSeed,
                                         "--start-time",
                                         kStartTime};
        if (!play.assets.empty()) {
            args.push_back("--assets");
            args.push_back(play.assets);
        }
        const Finished run = runProcess(args, nullptr);
        if (!run.ok) {
            state.SkipWithError("the headless driver failed");
            return;
        }
        state.SetIterationTime(run.exitSeconds);
        seconds = run.exitSeconds;
        cpuSeconds = run.cpuSeconds;
        peak = std::max(peak, run.peakResidentMiB);
        same = same && progressOf(store) == play.progressSeen;
    }
    state.counters["frames"] = static_cast<double>(playFrames);
    state.counters["fps"] = static_cast<double>(playFrames) / seconds;
    state.counters["cpu_fps"] = static_cast<double>(playFrames) / cpuSeconds;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["same_progress"] = same ? 1 : 0;
    state.counters["script_lines"] = static_cast<double>(lines);
    state.SetLabel(play.progressSeen);
}

void HourInProcess(benchmark::State& state) {
    playInProcess(state, retrying);
}
void HourDriver(benchmark::State& state) {
    replayInDriver(state, retrying);
}
void HourDriverLongScript(benchmark::State& state) {
    replayInDriver(state, retrying, true);
}
void TableInProcess(benchmark::State& state) {
    playInProcess(state, touringPlay);
}
void TableDriver(benchmark::State& state) {
    replayInDriver(state, touringPlay);
}
void WorstInProcess(benchmark::State& state) {
    playInProcess(state, worstPlay);
}
void WorstDriver(benchmark::State& state) {
    replayInDriver(state, worstPlay);
}
void SteadyInProcess(benchmark::State& state) {
    playInProcess(state, steadyPlay);
}
void SteadyDriver(benchmark::State& state) {
    replayInDriver(state, steadyPlay);
}

// Takes --play-frames=N out of the arguments.
bool takePlayFrames(int& argc, char** argv) {
    const char* kFlag = "--play-frames=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(argv[i] + std::strlen(kFlag), &end, 10);
            if (!end || *end || n == 0) {
                std::fprintf(stderr, "ProcessBench: %s is not a frame count\n", argv[i]);
                return false;
            }
            playFrames = n;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!takePlayFrames(argc, argv)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    testsupport::ScratchDir dir;
    scratch = &dir;
    benchmark::RegisterBenchmark("StartUp/ProcessFloor", StartUpProcessFloor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/JvmFloor", StartUpJvmFloor)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/NoJava", StartUpNoJava)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StartUp/WithJava", StartUpWithJava)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hour/InProcess", HourInProcess)
        ->UseManualTime()
        ->Iterations(1)
        // Once per process: a second hour here would start from what the first left behind.
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Hour/Driver", HourDriver)
        ->UseManualTime()
        ->Iterations(1)
        // Once per process: a second hour here would start from what the first left behind.
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Hour/DriverLongScript", HourDriverLongScript)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Table/InProcess", TableInProcess)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Table/Driver", TableDriver)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Worst/InProcess", WorstInProcess)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Worst/Driver", WorstDriver)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Steady/InProcess", SteadyInProcess)
        ->UseManualTime()
        ->Iterations(1)
        // Once per process: a second hour here would start from what the first left behind.
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("Steady/Driver", SteadyDriver)
        ->UseManualTime()
        ->Iterations(1)
        // Once per process: a second hour here would start from what the first left behind.
        ->Repetitions(1)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
