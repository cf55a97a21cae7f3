#include "VideoAd/VideoAdUtil_Jni.h"

#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Jni.h"
#include "engine/Log.h"

namespace {

constexpr const char* kVideoHostClass = "jp/kirune/Twinestep/VideoAdActivity";

// A host method that throws must not leave its exception pending for the next JNI call.
bool callHostBoolean(const engine::JniMethodInfo& info, const char* name) {
    const jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    const bool failed = info.env->ExceptionCheck();
    if (failed) {
        info.env->ExceptionClear();
        engine::log("%s: the Java method raised an exception", name);
    }
    info.env->DeleteLocalRef(info.classID);
    return !failed && answer != JNI_FALSE;
}

}  // namespace

extern "C" {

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
    engine::log("reportVideoAdAvailable");
    VideoAdUtil_Android::getStaticInstance().reportVideoAdAvailable();
}

JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish(JNIEnv*, jobject, jboolean finished) {
    engine::log("didVideoAdShowFinish");
    VideoAdUtil_Android::getStaticInstance().didVideoAdShowFinish(finished != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed(JNIEnv*,
                                                                                    jobject) {
    engine::log("reportVideoAdClosed");
    VideoAdUtil_Android::getStaticInstance().reportVideoAdClosed();
}

}  // extern "C"
