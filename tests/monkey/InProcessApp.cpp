/*
 * Sets up the engine's process-wide state for one run of the game, steps it by hand and takes it
 * down again. launch() points the settings store, assets, random source, clock and window factory
 * at this run before it makes GameApp, which starts on top of them. step() then moves the frame,
 * the clock, the host and the kept log along together. The director, the Java host and the frame
 * counter are shared by the whole process, so launched apps must follow one another, not overlap.
 */
#include "InProcessApp.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "Ranking/RankingUtil_Android.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "progress/StageManager.h"
#include "support/AssetCopy.h"
#include "support/JvmSanitizerOptions.h"
#include "support/ProcessState.h"
#include "support/StageTable.h"
#include "support/TestJavaHost.h"

namespace monkey {
namespace {

// A wall clock that starts at a fixed moment and moves one frame's time per stepped frame.
constexpr std::time_t kStartTime = 1798761600;
uint64_t clockFrames = 0;

// The game's assets in `dir`, with `rows` as the stage table; false on failure.
bool writeAssetsWithStageTable(const std::string& dir, const std::vector<StageData>& rows) {
    return !dir.empty() && testsupport::copyGameAssets(dir, false) &&
           testsupport::writeStageTable(dir, rows);
}

void forgetHostDelegates() {
    VideoAdUtil_Android::getStaticInstance().share();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    RankingUtil_Android::getStaticInstance().share();
    RankingUtil_Android::getStaticInstance().destroyDelegate();
}

}  // namespace

// Draws shape, platform and progress in a fixed order from one generator, so a seed gives the same
// app each time; a draw put in between would change what existing seeds mean. Values without a
// branch keep the defaults: 12 of 20 shapes, 7 of 10 platforms, 5 of 8 progress draws.
AppOptions appOptionsForSeed(uint64_t seed) {
    std::mt19937_64 draw(seed ^ 0x6d6f6e6b6579ULL);
    AppOptions options;
    options.seed = seed;
    const int shape = static_cast<int>(draw() % 20);
    if (shape >= 12 && shape < 16) options.frameSize = engine::Size(720.f, 1280.f);
    if (shape >= 16 && shape < 18) options.frameSize = engine::Size(1080.f, 2340.f);
    if (shape == 18) options.frameSize = engine::Size(768.f, 1024.f);
    if (shape == 19) options.frameSize = engine::Size(960.f, 640.f);
    const int platform = static_cast<int>(draw() % 10);
    if (platform == 7) options.platform = engine::Platform::IPhone;
    if (platform == 8) options.platform = engine::Platform::IPad;
    if (platform == 9) options.platform = engine::Platform::Other;
    const int progress = static_cast<int>(draw() % 8);
    if (progress == 5) options.stagesCleared = 1 + static_cast<int>(draw() % 40);
    if (progress == 6) options.stagesCleared = 69;
    if (progress == 7) options.stagesCleared = 70;
    return options;
}

// The settings store must already point at the run's folder. Even for 0 stages this unlocks stage
// 1 and marks the tutorial done, so launch() skips it for a fresh install.
void writeClearedStages(int stagesCleared, uint64_t seed) {
    std::mt19937_64 draw(seed);
    int totalClears = 0, totalPlays = 0, totalScore = 0, maxSkin = 0;
    for (int id = 1; id <= stagesCleared; ++id) {
        const int clears = 1 + static_cast<int>(draw() % 12);
        const int plays = clears + static_cast<int>(draw() % 6);
        // 4 clears unlock skin 4, 12 clears stop at skin 9; the current skin is drawn from 0 up to
        // and including that number.
        const int skin = std::min(clears, 9);
        const int best = 3 + static_cast<int>(draw() % 40);
        PrivateUserDefault::setStageUnlocked(id, true);
        PrivateUserDefault::setStageCleared(id, true);
        PrivateUserDefault::setClearCount(id, clears);
        PrivateUserDefault::setPlayCount(id, plays);
        PrivateUserDefault::setUnlockedSkin(id, skin);
        PrivateUserDefault::setCurrentSkin(
            id, static_cast<int>(draw() % static_cast<uint64_t>(skin + 1)));
        PrivateUserDefault::setBestScoreWithStage(id, best);
        totalClears += clears;
        totalPlays += plays;
        totalScore += best * plays;
        maxSkin = std::max(maxSkin, skin);
    }
    PrivateUserDefault::setStageUnlocked(stagesCleared + 1, true);
    PrivateUserDefault::setTotalClearCount(totalClears);
    PrivateUserDefault::setTotalPlayCount(totalPlays);
    PrivateUserDefault::setTotalScore(totalScore);
    PrivateUserDefault::setMaxUnlockedSkin(maxSkin);
    PrivateUserDefault::setIsTutorialDone(true);
    PrivateUserDefault::setInitialLaunch(true);
    PrivateUserDefault::setLaunchCount(1 + static_cast<int>(draw() % 30));
}

bool startJavaHost() {
    // Videos end only when the monkey says so.
    return testsupport::startJavaHostOnce({{"twinestep.video.length", "0"}});
}

// Swaps the descriptor itself, so output that bypasses stdio is silenced too. The flush first lets
// text already buffered reach the real output. If the variable is set or a call fails, saved_
// stays -1 and the destructor does nothing.
QuietStdout::QuietStdout() {
    if (std::getenv("TWINESTEP_MONKEY_LOG")) return;
    std::fflush(stdout);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0) return;
    saved_ = ::dup(STDOUT_FILENO);
    if (saved_ >= 0) ::dup2(null, STDOUT_FILENO);
    ::close(null);
}

QuietStdout::~QuietStdout() {
    if (saved_ < 0) return;
    // Text buffered while quiet must go to /dev/null now, or it would appear after the real output
    // is restored.
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

// The explicit order matters: left to themselves, members go in reverse order of declaration,
// which would remove both folders before app_. Here the scene, the app and the process state go
// first.
InProcessApp::~InProcessApp() {
    if (!launched_) return;
    engine::Director::getInstance().reset();
    engine::View::setFactory(nullptr);
    forgetHostDelegates();
    app_.reset();
    testsupport::freshProcessState();
    dataDir_.reset();
    assetDir_.reset();
}

bool InProcessApp::launch(const AppOptions& options) {
    logs_ =
        std::make_unique<engine::LogCapture>(options.quiet && !std::getenv("TWINESTEP_MONKEY_LOG"));
    if (!startJavaHost()) {
        failure_ = "the desktop Java host is needed (a JDK and the host jar)";
        return false;
    }
    dataDir_.emplace();
    if (dataDir_->path().empty()) {
        failure_ = "no temporary folder for the settings store";
        return false;
    }
    // Set before the first change to shared state, so a launch that fails further down is still
    // undone by the destructor.
    launched_ = true;
    desktop::JavaHost::reset();
    // Nobody reads the host's lines here: kept, they would pile up.
    desktop::JavaHost::setRecording(false);
    forgetHostDelegates();

    engine::Director& director = engine::Director::getInstance();
    director.reset();
    engine::SettingsStore::setDataDir(dataDir_->path());
    std::string assetRoot = std::string(TWINESTEP_SOURCE_DIR) + "/assets";
    // The table is written into a copy of the assets, so the source tree's own table stays as it
    // is.
    if (!options.stageTable.empty()) {
        assetDir_.emplace();
        if (!writeAssetsWithStageTable(assetDir_->path(), options.stageTable)) {
            failure_ = "no temporary folder for the stage table";
            return false;
        }
        assetRoot = assetDir_->path();
    }
    engine::FileUtils::getInstance().setAssetRoot(assetRoot);
    StageManager::destroyInstance();
    AdInterstitialUtil::destroyInstance();
    engine::AudioEngine::getInstance().setBackend(nullptr);
    engine::AudioEngine::getInstance().clearCalls();
    engine::seedRandom(options.seed);
    clockFrames = 0;
    // Captures nothing and reads the file-level counter; whole seconds come from integer division,
    // so frames 0 to 59 show the start time and frame 60 one second more.
    engine::setWallClock([] { return kStartTime + static_cast<std::time_t>(clockFrames / 60); });
    const engine::Size frame = options.frameSize;
    // The size is captured by value because the factory outlives this call and its options.
    engine::View::setFactory([frame](const std::string& title) {
        return engine::RefPtr<engine::View>(new engine::View(title, frame));
    });

    // Comes after setDataDir() and before GameApp starts, so the game finds the progress already
    // saved.
    if (options.stagesCleared > 0) writeClearedStages(options.stagesCleared, options.seed);
    director.setPlatform(options.platform);

    app_ = std::make_unique<GameApp>();
    if (!app_->applicationDidFinishLaunching() || !director.getRunningScene()) {
        failure_ = "the game did not launch";
        return false;
    }
    return true;
}

void InProcessApp::step() {
    if (!inBackground_) {
        engine::Director& director = engine::Director::getInstance();
        director.stepFrame();
        // Drawn as the runner draws, into a backend that keeps nothing.
        static engine::NullRenderBackend backend(640, 960);
        director.drawFrame(backend);
        ++frames_;
    }
    // Counts background steps too, so time passes while the app is away, though frames_ stands
    // still.
    ++clockFrames;
    desktop::JavaHost::pump();
    if (!logs_) return;
    for (const std::string& line : logs_->lines()) {
        recent_.push_back(line);
        if (recent_.size() > kRecentLines) recent_.pop_front();
    }
    // Without this the next step would copy the same lines again. recent_ keeps the newest 60:
    // after 70 lines, the 11th to the 70th.
    logs_->clear();
}

// A repeated call does nothing, so the app gets one enter for each return. Needs a successful
// launch(), since app_ is null before it.
void InProcessApp::background() {
    if (inBackground_) return;
    inBackground_ = true;
    app_->applicationDidEnterBackground();
}

void InProcessApp::foreground() {
    if (!inBackground_) return;
    inBackground_ = false;
    app_->applicationWillEnterForeground();
}

// Puts the touch in the director's queue and steps no frame; the caller does that, between Began
// and Ended for a tap.
void InProcessApp::touch(engine::TouchPhase phase, int id, const engine::Vec2& at) {
    engine::Director::getInstance().queueTouch(phase, id, at);
}

}  // namespace monkey
