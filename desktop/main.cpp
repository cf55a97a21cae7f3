// The game on the desktop: the Java host (when a JDK is present, unless --no-java) and the
// runner around the game's application object.
#include <cstring>
#include <vector>

#include "GameApp.h"
#include "desktop/JavaHostWiring.h"
#include "desktop/Runner.h"
#include "desktop/RunnerOptions.h"

int main(int argc, char** argv) {
    // --no-java is ours; every other option is the runner's.
    std::vector<char*> args;
    bool withJava = true;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--no-java") == 0) {
            withJava = false;
            continue;
        }
        args.push_back(argv[i]);
    }
    // The host's settings come from the command line; a bad one is the runner's to report.
    desktop::JavaHostOptions host;
    const desktop::RunnerOptionsResult parsed =
        desktop::parseRunnerOptions(static_cast<int>(args.size()), args.data());
    if (parsed.ok()) host.properties = parsed.options.hostSettings;
    if (withJava) desktop::connectJavaHost(host);
    GameApp app;
    return runDesktop(static_cast<int>(args.size()), args.data(), app);
}
