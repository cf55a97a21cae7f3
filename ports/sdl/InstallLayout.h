// Where the game finds what it reads besides its saved progress, relative to its own executable,
// so an installed copy and a build tree both run wherever they are:
//
//   installed:   PREFIX/bin/twinestep, PREFIX/share/twinestep/assets/,
//                PREFIX/share/twinestep/twinestep-host.jar
//   build tree:  BUILD/twinestep, BUILD/host/twinestep-host.jar, and the source tree's assets/
//                (BUILD/../assets when the build folder sits in the source tree)
//
// The folders compiled in (the source and build trees of the build) come last, so a build tree
// that was moved still finds them where they were.
#pragma once

#include <string>

namespace desktop {

// The folder of the running executable; "" when it cannot be told.
std::string executableDir();

// The first candidate that exists, or `builtIn` when none does.
std::string findAssetDir(const std::string& executableDir, const std::string& builtIn);
std::string findHostJar(const std::string& executableDir, const std::string& builtIn);

}  // namespace desktop
