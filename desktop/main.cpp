// The game on the desktop: the Java host (when a JDK is present, unless --no-java) and the
// runner around the game's application object.
#include "GameApp.h"
#include "desktop/JavaHostWiring.h"
#include "desktop/Runner.h"
#include "desktop/RunnerOptions.h"

int main(int argc, char** argv) {
    // The runner reports a bad command line itself; the host only starts for a good one, with the
    // settings the command line gave it.
    const desktop::RunnerOptionsResult parsed = desktop::parseRunnerOptions(argc, argv);
    if (parsed.ok() && !parsed.options.noJava && !parsed.options.showHelp) {
        desktop::JavaHostOptions host;
        host.properties = parsed.options.hostSettings;
        desktop::connectJavaHost(host);
    }
    GameApp app;
    return runDesktop(argc, argv, app);
}
