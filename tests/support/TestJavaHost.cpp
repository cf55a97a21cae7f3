/*
 * Starts the Java host behind a function-local static and puts it back to a known state for
 * recording.
 */
#include "support/TestJavaHost.h"

#include "VideoAd/VideoAdUtil_Android.h"
#include "ports/jvm/JavaHost.h"

namespace testsupport {

bool startJavaHostOnce(const HostSettings& settings,
                       const std::vector<std::string>& extraClassPath) {
    // The lambda runs on the first call only, so a failed start stays false and is not retried.
    static const bool started = [&] {
        desktop::JavaHostOptions options;  // this build's host jar
        options.extraClassPath = extraClassPath;
        options.properties = settings;
        return desktop::JavaHost::start(options);
    }();
    return started;
}

void resetRecordingJavaHost() {
    desktop::JavaHost::reset();
    desktop::JavaHost::setRecording(true);
    VideoAdUtil_Android::getStaticInstance().share();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    // Comes last to drop anything the calls above recorded.
    desktop::JavaHost::takeCalls();
}

}  // namespace testsupport
