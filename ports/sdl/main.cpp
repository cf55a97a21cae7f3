// The game on the desktop: the Java host (when a JDK is present, unless --no-java) and the
// runner around the game's application object.
#include "GameApp.h"
#include "driver/RunnerOptions.h"
#include "ports/jvm/JavaHostWiring.h"
#include "ports/sdl/InstallLayout.h"
#include "ports/sdl/Runner.h"

int main(int argc, char** argv) {
    // The runner reports a bad command line itself; the host only starts for a good one, with the
    // settings the command line gave it. The VM comes up on its own thread while the launch
    // sheets decode; the game's first use of it waits.
    const driver::RunnerOptionsResult parsed = driver::parseRunnerOptions(argc, argv);
    const driver::RunnerOptions& options = parsed.options;
    if (parsed.ok() && !options.noJava && !options.showHelp && !options.showVersion) {
        desktop::JavaHostOptions host;
        host.properties = options.hostSettings;
        host.hostJar = desktop::findHostJar(desktop::executableDir(), host.hostJar);
        desktop::connectJavaHostAside(host);
    }
    GameApp app;
    return runDesktop(argc, argv, app);
}
