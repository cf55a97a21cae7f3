// The desktop stand-in for the app's Java side: starts a Java VM in this process (libjvm.so is
// loaded at run time, so the game also runs without a JDK) with the desktop host jar on its class
// path, stores the VM for the engine's JNI helper and registers the library's native call-backs.
// The host only queues its reports; pump(), called once a frame on the engine's thread, delivers
// them. Without a Java runtime start() writes one log line and every call to the Java side then
// fails as the callers expect. One VM per process: it is never stopped.
#pragma once

#include <string>
#include <utility>
#include <vector>

#ifndef TWINESTEP_DEFAULT_HOST_JAR
#define TWINESTEP_DEFAULT_HOST_JAR "host/twinestep-host.jar"
#endif

namespace desktop {

struct JavaHostOptions {
    std::string hostJar = TWINESTEP_DEFAULT_HOST_JAR;
    std::vector<std::string> extraClassPath;
    // Java system properties, as the host's settings (see the host's DesktopHost class).
    std::vector<std::pair<std::string, std::string>> properties;
    // Empty: searched under JAVA_HOME, then /usr/lib/jvm.
    std::string libjvmPath;
};

class JavaHost {
  public:
    // Starts the VM on the calling thread, which must be the engine's. True when the VM runs and
    // the host classes are found; a VM already running makes later calls answer at once.
    static bool start(const JavaHostOptions& options = JavaHostOptions());
    // The same start on a thread of its own, so the VM comes up while the game launches; the
    // first use of the VM (any call here, or the engine's JNI helper) waits for it. A missing
    // runtime is logged at once, as by start().
    static void startAside(const JavaHostOptions& options = JavaHostOptions());
    // Waits for a start made aside; at once when there is none.
    static void finishStart();
    static bool isRunning();

    // Delivers the host's queued reports; does nothing without a host. Once a frame.
    static void pump();

    // Controls of the simulated services, the targets of the script commands "video available",
    // "video unavailable", "video finish", "video close" and "ranking available".
    static void setVideoAvailable(bool available);
    static void finishVideo();
    static void closeVideo();
    // Pumps a shown video lasts before it ends by itself; 0 keeps it until finish or close.
    static void setVideoLength(int pumps);
    // How a video that runs its whole length ends.
    static void setVideoWatchedToEnd(bool watched);
    static void setRankingAvailable(bool available);
    static void setCanAdRectSplashShow(bool shows);
    static void setRank(int rank);

    // The host's printed lines ("host: NAME(ARGS)"), kept while recording is on.
    static void setRecording(bool on);
    static std::vector<std::string> takeCalls();
    // Back to the host's start-up settings, nothing queued, no video showing.
    static void reset();

    // The first libjvm.so under `javaHome`, then under `jvmRoot` ("default-java" first, then the
    // other folders in name order); empty when there is none.
    static std::string findLibJvm(const char* javaHome, const std::string& jvmRoot);
};

}  // namespace desktop
