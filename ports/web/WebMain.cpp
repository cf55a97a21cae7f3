// The game in a browser page. The page (shell/index.html) passes its address's options as the
// command line (the desktop runner's --seed, --start-time, --platform), the assets are preloaded
// at /assets, and the saved settings live in /persistent, kept in the browser's IndexedDB: read
// back before the game starts and written out after each durable write and when the page hides.
#include <emscripten.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "GameApp.h"
#include "driver/HostCommandHooks.h"
#include "driver/RunnerOptions.h"
#include "driver/TickWallClock.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"
#include "ports/web/WebAudioBackend.h"
#include "ports/web/WebHostBridge.h"
#include "ports/web/WebSession.h"

namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kStoreDir = "/persistent";

// Alive for the page's life: the frame loop and the page's callbacks reach them.
GameApp* gameApp = nullptr;
web::WebSession* session = nullptr;

void registerHostControls() {
    using driver::HostCommand;
    driver::setHostCommandHook(HostCommand::VideoAvailable,
                               [] { EM_ASM({ TwinestepHost.setVideoAvailable(true); }); });
    driver::setHostCommandHook(HostCommand::VideoUnavailable,
                               [] { EM_ASM({ TwinestepHost.setVideoAvailable(false); }); });
    driver::setHostCommandHook(HostCommand::VideoFinish,
                               [] { EM_ASM({ TwinestepHost.finishVideo(); }); });
    driver::setHostCommandHook(HostCommand::VideoClose,
                               [] { EM_ASM({ TwinestepHost.closeVideo(); }); });
    driver::setHostCommandHook(HostCommand::RankingAvailable,
                               [] { EM_ASM({ TwinestepHost.setRankingAvailable(true); }); });
    // The reports the page's host queued reach the game at each tick, before its commands.
    driver::setFrameHook(&web::pumpWebHost);
}

}  // namespace

extern "C" {

// Called by the page once the saved settings are read back.
EMSCRIPTEN_KEEPALIVE int twinestepStart() {
    if (session) return 1;
    session = new web::WebSession(*gameApp, "#canvas");
    if (!session->start()) {
        engine::log("web: the game could not start (see the lines above)");
        // No frame loop runs to write the lines out.
        engine::flushLog();
        return 0;
    }
    return 1;
}

// The page's test hook.
EMSCRIPTEN_KEEPALIVE const char* twinestepPlayScript(const char* text) {
    static std::string error;
    error.clear();
    if (!session) return "the game has not started";
    if (!session->playScript(text ? text : "", error)) return error.c_str();
    return "";
}

EMSCRIPTEN_KEEPALIVE const char* twinestepHeldAt() {
    return session ? session->heldAt().c_str() : "";
}

EMSCRIPTEN_KEEPALIVE void twinestepResume() {
    if (session) session->resume();
}

EMSCRIPTEN_KEEPALIVE int twinestepScriptFinished() {
    return session && session->scriptFinished() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double twinestepTicks() {
    return session ? static_cast<double>(session->getTicks()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* twinestepSetting(const char* key) {
    static std::string value;
    value = engine::SettingsStore::getInstance().getString(key ? key : "", "");
    return value.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* twinestepFrameStats() {
    static char text[160];
    if (!session) return "{}";
    std::snprintf(text, sizeof(text), "{\"frames\":%ld,\"meanMs\":%.4f,\"worstMs\":%.4f}",
                  session->drawnFrames(), session->meanFrameMs(), session->worstFrameMs());
    return text;
}

EMSCRIPTEN_KEEPALIVE void twinestepResetFrameStats() {
    if (session) session->resetFrameStats();
}

}  // extern "C"

int main(int argc, char** argv) {
    driver::RunnerOptionsResult parsed = driver::parseRunnerOptions(argc, argv);
    if (!parsed.ok()) {
        engine::log("web: %s", parsed.error.c_str());
        engine::flushLog();
        EM_ASM({ TwinestepPage.startFailed(); });
        return 2;
    }
    const driver::RunnerOptions& options = parsed.options;
    engine::FileUtils::getInstance().setAssetRoot(kAssetRoot);
    engine::SettingsStore::setDataDir(options.dataDir.empty() ? kStoreDir : options.dataDir);
    engine::SettingsStore::setDurableWriteListener([] { EM_ASM({ TwinestepStore.persist(); }); });
    if (options.seed) engine::seedRandom(*options.seed);
    if (options.startTime) {
        driver::installTickWallClock(static_cast<std::time_t>(*options.startTime),
                                     [] { return session ? session->getTicks() : 0; });
    }
    engine::Director::getInstance().setPlatform(options.platform);
    engine::AudioEngine::getInstance().setBackend(std::make_unique<web::WebAudioBackend>());
    registerHostControls();
    gameApp = new GameApp();
    // The store's folder is read back from IndexedDB first; the page then calls twinestepStart.
    EM_ASM(
        {
            TwinestepStore.mount(
                FS, IDBFS, UTF8ToString($0), function() {
                    if (!Module._twinestepStart()) TwinestepPage.startFailed();
                });
        },
        options.dataDir.empty() ? kStoreDir : options.dataDir.c_str());
    return 0;
}
