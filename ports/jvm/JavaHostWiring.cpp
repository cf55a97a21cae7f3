/*
 * Links the runner's frame and script-command hooks to the static controls of JavaHost. Both entry
 * points start the VM first and then register the same hooks, whatever the start gave. Whether a
 * host runs is asked when a command arrives, not at registration, so hooks set while the VM is
 * still coming up on its own thread reach it later.
 */
#include "ports/jvm/JavaHostWiring.h"

#include "driver/HostCommandHooks.h"
#include "engine/Log.h"

namespace desktop {
namespace {

// The action is a plain function pointer, so the lambdas passed in cannot capture anything.
void whenRunning(const char* command, void (*action)()) {
    if (JavaHost::isRunning()) {
        action();
    } else {
        engine::log("host command \"%s\" ignored: no Java host runs", command);
    }
}

void connectHooks() {
    driver::setFrameHook([] { JavaHost::pump(); });
    driver::setHostCommandHook(driver::HostCommand::VideoAvailable, [] {
        whenRunning("video available", [] { JavaHost::setVideoAvailable(true); });
    });
    driver::setHostCommandHook(driver::HostCommand::VideoUnavailable, [] {
        whenRunning("video unavailable", [] { JavaHost::setVideoAvailable(false); });
    });
    driver::setHostCommandHook(driver::HostCommand::VideoFinish, [] {
        whenRunning("video finish", [] { JavaHost::finishVideo(); });
    });
    driver::setHostCommandHook(driver::HostCommand::VideoClose,
                               [] { whenRunning("video close", [] { JavaHost::closeVideo(); }); });
    driver::setHostCommandHook(driver::HostCommand::RankingAvailable, [] {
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
