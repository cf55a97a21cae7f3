#include "ports/sdl/Runner.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "driver/ReplayScript.h"
#include "driver/RunnerOptions.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/store/SettingsStore.h"
#include "ports/sdl/DesktopDisplay.h"
#include "ports/sdl/DesktopSession.h"
#include "ports/sdl/InstallLayout.h"
#include "ports/sdl/SdlMixerAudioBackend.h"
#include "ports/sdl/ZipAssetSource.h"

#ifndef TWINESTEP_DEFAULT_ASSET_DIR
#define TWINESTEP_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kWindowClass = "twinestep";
constexpr const char* kWindowIcon = "icons/twinestep_128.png";

// The script opened for the run, after a first pass over it that checks every line, so a bad
// script stops the runner before anything runs. Both passes read it as a stream.
std::unique_ptr<std::istream> openScript(const std::string& file) {
    // A FIFO or a device would block the opening or never end, and a folder reads as nothing.
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(file, statusError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        engine::log("runner: the script \"%s\" is not a regular file", file.c_str());
        return nullptr;
    }
    auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!*in) {
        engine::log("runner: cannot read the script \"%s\"", file.c_str());
        return nullptr;
    }
    driver::ReplayScriptReader check(*in);
    while (check.peek()) check.pop();
    if (!check.ok()) {
        engine::log("runner: script \"%s\", %s", file.c_str(), check.getError().c_str());
        return nullptr;
    }
    in->clear();
    in->seekg(0);
    if (!*in) {
        engine::log("runner: cannot read the script \"%s\"", file.c_str());
        return nullptr;
    }
    return in;
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Sets SDL up for the mode and opens where the game is drawn; null (logged) when it cannot.
std::unique_ptr<desktop::DesktopDisplay> openDisplay(const driver::RunnerOptions& options,
                                                     const engine::Application& app) {
    std::string error;
    if (options.headless) {
        // Nothing may reach for a display, even by accident.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(0) != 0) {
            engine::log("runner: cannot start SDL: %s", SDL_GetError());
            return nullptr;
        }
        auto display = desktop::DesktopDisplay::openOffscreen(options.windowWidth,
                                                              options.windowHeight, error);
        if (!display) engine::log("runner: %s", error.c_str());
        return display;
    }
    // The class the desktop's launcher entry names (StartupWMClass), on X11 and Wayland.
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWindowClass);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass);
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool driverAsked = asked && *asked;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log("runner: cannot open a window: %s (no display? --headless runs without one)",
                    SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back on a driver that shows nothing; a game nobody can see
    // would run on unnoticed. Asked for by name (SDL_VIDEODRIVER), such a driver is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!driverAsked && (driverName == "offscreen" || driverName == "dummy")) {
        engine::log(
            "runner: no display to open a window on (SDL found only its \"%s\" video "
            "driver); --headless runs without one, SDL_VIDEODRIVER=%s runs unseen",
            driverName.c_str(), driverName.c_str());
        return nullptr;
    }
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::log("runner: no gamepads (%s)", SDL_GetError());
    auto display = desktop::DesktopDisplay::openWindow(options.windowWidth, options.windowHeight,
                                                       app.getSurfaceAttributes(), error);
    if (!display)
        engine::log("runner: %s (no display? --headless runs without one)", error.c_str());
    return display;
}

void shutDownSdl() {
    SDL_Quit();
    // A later run in this process chooses its video driver afresh.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void installAudio(const driver::RunnerOptions& options) {
    if (options.headless) {
        engine::AudioEngine::getInstance().setBackend(nullptr);
        return;
    }
    std::string error;
    if (auto mixer = desktop::SdlMixerAudioBackend::open(error)) {
        engine::AudioEngine::getInstance().setBackend(std::move(mixer));
        return;
    }
    engine::log("runner: no sound (%s); sounds are recorded, not played", error.c_str());
    engine::AudioEngine::getInstance().setBackend(nullptr);
}

int runWithOptions(const driver::RunnerOptions& options, engine::Application& app) {
    std::unique_ptr<std::istream> script;
    if (!options.scriptFile.empty()) {
        script = openScript(options.scriptFile);
        if (!script) return kExitFailure;
    }

    const std::string assetDir =
        options.assetDir.empty()
            ? desktop::findAssetDir(desktop::executableDir(), TWINESTEP_DEFAULT_ASSET_DIR)
            : options.assetDir;
    // An app package is read as the phone reads it: the assets/ inside it.
    std::unique_ptr<desktop::ZipAssetSource> package;
    if (isRegularFile(assetDir)) {
        std::string error;
        package = desktop::ZipAssetSource::open(assetDir, error);
        if (!package) {
            engine::log("runner: --assets %s", error.c_str());
            return kExitFailure;
        }
    } else if (!isDirectory(assetDir)) {
        engine::log("runner: the asset folder \"%s\" does not exist (--assets DIR names another)",
                    assetDir.c_str());
        return kExitFailure;
    }
    if (!options.screenshotDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.screenshotDir, error);
        if (!isDirectory(options.screenshotDir)) {
            engine::log("runner: cannot make the screenshot folder \"%s\"",
                        options.screenshotDir.c_str());
            return kExitFailure;
        }
    }

    std::unique_ptr<desktop::DesktopDisplay> display = openDisplay(options, app);
    if (!display) {
        shutDownSdl();
        return kExitFailure;
    }
    installAudio(options);
    std::string iconError;
    if (!display->setIcon((std::filesystem::path(assetDir) / kWindowIcon).string(), iconError))
        engine::log("runner: %s; the window keeps the system's icon", iconError.c_str());
    // Full paths from here on: a sheet names its texture by a path the texture cache takes as
    // full only when it starts at the root.
    std::error_code absoluteError;
    const std::filesystem::path assetRoot = std::filesystem::absolute(assetDir, absoluteError);
    if (package) {
        engine::log("runner: assets from the package %s (%zu files)", package->getRoot().c_str(),
                    package->getFileCount());
        engine::FileUtils::getInstance().setAssetRoot(package->getRoot());
        engine::FileUtils::getInstance().setAssetSource(std::move(package));
    } else {
        engine::FileUtils::getInstance().setAssetRoot(absoluteError ? assetDir
                                                                    : assetRoot.string());
    }
    if (!options.dataDir.empty()) engine::SettingsStore::setDataDir(options.dataDir);
    if (options.seed) engine::seedRandom(*options.seed);
    engine::Director::getInstance().setPlatform(options.platform);
    desktop::DesktopDisplay* target = display.get();
    engine::View::setFactory([target](const std::string& title) {
        target->setTitle(title);
        return engine::RefPtr<engine::View>(
            new engine::View(title, target->getGeometry().game.size));
    });

    int result = kExitFailure;
    {
        desktop::DesktopSession session(options, app, *display, std::move(script));
        result = session.run();
    }
    engine::View::setFactory(nullptr);
    engine::AudioEngine::getInstance().setBackend(nullptr);
    engine::FileUtils::getInstance().setAssetSource(nullptr);
    if (options.seed) engine::resetRandomSource();
    display.reset();
    shutDownSdl();
    return result;
}

}  // namespace

int runDesktop(int argc, char** argv, engine::Application& app) {
    driver::RunnerOptionsResult parsed = driver::parseRunnerOptions(argc, argv);
    if (!parsed.ok()) {
        engine::log("runner: %s", parsed.error.c_str());
        engine::flushLog();
        std::fputs(driver::runnerUsage(), stderr);
        return kExitUsage;
    }
    if (parsed.options.showHelp || parsed.options.showVersion) {
        std::fputs(parsed.options.showHelp ? driver::runnerUsage() : driver::runnerVersion(),
                   stdout);
        return 0;
    }
    if (parsed.options.headless && !parsed.options.frames && parsed.options.scriptFile.empty()) {
        engine::log("runner: --headless needs --frames N or a --script to know when to stop");
        return kExitUsage;
    }
    return runWithOptions(parsed.options, app);
}
