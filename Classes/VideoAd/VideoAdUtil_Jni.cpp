/*
 * Links the rewarded-video service to its Java host class in both directions. Requests look up a
 * static method and share one helper that runs it, so a failed lookup, an exception and a plain
 * refusal all come back as false. Reports arrive on the exported natives, which hand them straight
 * to the plain C functions.
 */
#include "VideoAd/VideoAdUtil_Jni.h"

#include "VideoAd/VideoAdHost.h"
#include "engine/Jni.h"
#include "engine/JniCall.h"
#include "engine/Log.h"

namespace {

constexpr const char* kVideoHostClass = "jp/kirune/Twinestep/VideoAdActivity";

// Needs info already filled by a successful lookup; name serves only the log line, the one place
// where an exception differs from a refusal.
bool callHostBoolean(const engine::JniMethodInfo& info, const char* name) {
    bool answer = false;
    if (!engine::callStaticBoolean(info, answer)) {
        engine::log("%s: the Java method raised an exception", name);
        return false;
    }
    return answer;
}

}  // namespace

extern "C" {

// On false, VideoAdUtil_Android::showAdVideo tells a still registered requester at once that the
// video closed.
bool showAdVideoJNI() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kVideoHostClass, "showAdVideo", "()Z")) {
        engine::log("%s %d: error to get methodInfo", __FILE__, __LINE__);
        return false;
    }
    return callHostBoolean(info, "showAdVideo");
}

bool getIsVideoAvailableJNI() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kVideoHostClass, "getIsVideoAvailable",
                                                "()Z")) {
        engine::log("%s %d: error to get methodInfo", __FILE__, __LINE__);
        return false;
    }
    return callHostBoolean(info, "getIsVideoAvailable");
}

JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable(JNIEnv*,
                                                                                       jobject) {
    hostReportedVideoAdAvailable();
}

JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish(JNIEnv*, jobject, jboolean finished) {
    // A jboolean is a byte: 0 gives false, any other value, such as 2, gives true.
    hostReportedVideoAdShowFinish(finished != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed(JNIEnv*,
                                                                                    jobject) {
    hostReportedVideoAdClosed();
}

}  // extern "C"
