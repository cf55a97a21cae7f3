// Connects the desktop Java host to the runner: starts the VM when a JDK is present, pumps the
// host's queued reports once a frame, and maps the script's host commands to its controls.
// Without a JDK the game runs on and every lookup of the bridge fails with its log lines.
#pragma once

#include "ports/jvm/JavaHost.h"

namespace desktop {

// True when the host runs. The command hooks are registered either way (without a host they
// only log), so a script never stops on them.
bool connectJavaHost(const JavaHostOptions& options = JavaHostOptions());
// The same with the VM started on its own thread while the game launches (JavaHost::startAside).
void connectJavaHostAside(const JavaHostOptions& options = JavaHostOptions());

}  // namespace desktop
