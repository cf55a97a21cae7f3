#include "VideoAd/VideoAdUtil_Android.h"

#include "VideoAd/VideoAdHost.h"
#include "engine/Log.h"
#include "game/VideoAdDelegate.h"

namespace {

// Never destroyed: reports and layers may still reach the service while the process ends.
VideoAdUtil_Android& buildStaticInstance() {
    static VideoAdUtil_Android* const instance = new VideoAdUtil_Android();
    return *instance;
}

// Built while the library is loaded.
[[maybe_unused]] VideoAdUtil_Android& loadTimeInstance = buildStaticInstance();

}  // namespace

VideoAdUtil_Android& VideoAdUtil_Android::getStaticInstance() {
    return buildStaticInstance();
}

// Defined beside the load-time instance so that every user of the service links that instance in
// and finds it built, whatever the order in which the library's objects are initialised.
VideoAdUtil* VideoAdUtil::getInstance() {
    buildStaticInstance();
    return sharedInstance;
}

VideoAdUtil_Android::VideoAdUtil_Android() {
    share();
}

bool VideoAdUtil_Android::showAdVideo(VideoAdDelegate* requester) {
    VideoAdDelegate* previous = delegate;
    delegate = requester;
    const bool started = showAdVideoJNI();
    if (!started && requester && delegate == requester) {
        engine::log("VideoAdUtil: the host did not start a video; reported as closed");
        // Told while still registered, as for any closed video (it usually unregisters itself).
        requester->onReportVideoAdClosed();
        // Then the registration goes back to what it was (a layer whose video still shows, or
        // nobody), unless the handler has registered another delegate.
        if (!delegate || delegate == requester)
            delegate = previous == requester ? nullptr : previous;
    }
    return started;
}

void VideoAdUtil_Android::setDelegate(VideoAdDelegate* newDelegate) {
    delegate = newDelegate;
}

void VideoAdUtil_Android::destroyDelegate() {
    delegate = nullptr;
}

bool VideoAdUtil_Android::getIsVideoAvailable() {
    return getIsVideoAvailableJNI();
}

void VideoAdUtil_Android::reportVideoAdAvailable() {
    if (delegate) delegate->onReportVideoAdAvailable();
}

void VideoAdUtil_Android::didVideoAdShowFinish(bool) {
    // The host calls this only for a video watched to its end; the flag carries nothing the
    // reward depends on, and hosts in the field may send either value.
    if (delegate) delegate->showVideoAdCallbackDidFinishVideoSucceeded();
}

void VideoAdUtil_Android::reportVideoAdClosed() {
    if (delegate) delegate->onReportVideoAdClosed();
}

void VideoAdUtil_Android::forgetDelegate(VideoAdDelegate* leaving) {
    if (leaving && delegate == leaving) delegate = nullptr;
}

extern "C" {

void hostReportedVideoAdAvailable() {
    engine::log("reportVideoAdAvailable");
    VideoAdUtil_Android::getStaticInstance().reportVideoAdAvailable();
}

void hostReportedVideoAdShowFinish(bool finished) {
    engine::log("didVideoAdShowFinish");
    VideoAdUtil_Android::getStaticInstance().didVideoAdShowFinish(finished);
}

void hostReportedVideoAdClosed() {
    engine::log("reportVideoAdClosed");
    VideoAdUtil_Android::getStaticInstance().reportVideoAdClosed();
}

}  // extern "C"
