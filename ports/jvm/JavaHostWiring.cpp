#include "ports/jvm/JavaHostWiring.h"

#include "driver/HostCommandHooks.h"
#include "engine/Log.h"

namespace desktop {
namespace {

void whenRunning(const char* command, void (*action)()) {
    if (JavaHost::isRunning()) {
        action();
    } else {
        engine::log("host command \"%s\" ignored: no Java host runs", command);
    }
}

void connectHooks() {
    setFrameHook([] { JavaHost::pump(); });
    setHostCommandHook(HostCommand::VideoAvailable, [] {
        whenRunning("video available", [] { JavaHost::setVideoAvailable(true); });
    });
    setHostCommandHook(HostCommand::VideoUnavailable, [] {
        whenRunning("video unavailable", [] { JavaHost::setVideoAvailable(false); });
    });
    setHostCommandHook(HostCommand::VideoFinish,
                       [] { whenRunning("video finish", [] { JavaHost::finishVideo(); }); });
    setHostCommandHook(HostCommand::VideoClose,
                       [] { whenRunning("video close", [] { JavaHost::closeVideo(); }); });
    setHostCommandHook(HostCommand::RankingAvailable, [] {
        whenRunning("ranking available", [] { JavaHost::setRankingAvailable(true); });
    });
}

}  // namespace

bool connectJavaHost(const JavaHostOptions& options) {
    const bool running = JavaHost::start(options);
    connectHooks();
    return running;
}

void connectJavaHostAside(const JavaHostOptions& options) {
    JavaHost::startAside(options);
    connectHooks();
}

}  // namespace desktop
