// What the engine knows of the app it runs, given by the app at start-up (before the first use of
// the settings store or the view): where its saved settings live and the size it is designed for.
// Until an app installs one, there is no per-user data folder (settings stay in memory unless a
// folder is set) and no design size (a view then shows one point per pixel).
#pragma once

#include <string>

#include "engine/Types.h"

namespace engine {

struct AppIdentity {
    // The folder of its data under the per-user data folder ($XDG_DATA_HOME/NAME).
    std::string name;
    // The environment variable that names the data folder instead, when set.
    std::string dataDirVariable;
    // The design resolution in points, portrait.
    Size designSize;

    static void install(const AppIdentity& identity);
    static const AppIdentity& current();
};

}  // namespace engine
