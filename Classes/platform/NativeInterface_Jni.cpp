// The JNI side of the facade: each function looks its Java static method up anew.
#include <jni.h>

#include "engine/Jni.h"
#include "engine/JniCall.h"
#include "engine/Log.h"
#include "platform/NativeInterface.h"

namespace {

constexpr const char* kLogTag = "NativeInterface";
constexpr const char* kHostClassPath = "jp/kirune/Twinestep/Twinestep";
// The version is packed as major and minor halves, here 1.4; GetEnv answers with an error if the
// VM does not support it.
constexpr jint kRequestedJniVersion = 0x00010004;

#define BRIDGE_LOG(...) engine::androidLog(engine::kAndroidLogDebug, kLogTag, __VA_ARGS__)

// One lookup, used for one call: the class is a local reference that the call releases.
using HostMethodRef = engine::JniMethodInfo;

JNIEnv* obtainJniEnv() {
    JavaVM* vm = engine::JniHelper::getJavaVM();
    JNIEnv* env = nullptr;
    const jint status =
        vm ? vm->GetEnv(reinterpret_cast<void**>(&env), kRequestedJniVersion) : JNI_ERR;
    if (status == JNI_OK) return env;
    // A thread the VM has not met yet is no failure: the desktop's VM starts on a thread of its
    // own, so the engine's thread is attached by its first call.
    if (status != JNI_EDETACHED) BRIDGE_LOG("Failed to get the environment using GetEnv()");
    env = nullptr;
    // The thread is never detached.
    if (!vm || vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
        BRIDGE_LOG("Failed to get the environment using AttachCurrentThread()");
        env = nullptr;
    }
    return env;
}

jclass findHostClass(JNIEnv* env) {
    // FindClass uses the class loader of the calling Java method. On a thread attached from native
    // code, with no Java frame below it, the system loader is used instead, and that one does not
    // know the app's classes.
    jclass classID = env->FindClass(kHostClassPath);
    if (!classID) {
        // A failed lookup leaves a Java exception pending, and further lookups or calls into Java
        // must not be made until it is cleared.
        engine::clearPendingException(env);
        BRIDGE_LOG("Failed to find class of %s", kHostClassPath);
    }
    return classID;
}

// Fills ref only when both lookups succeed. On true the caller holds the class reference and must
// make the call or delete it; on false nothing is left to release.
bool lookUpHostMethod(HostMethodRef& ref, const char* name, const char* signature) {
    JNIEnv* env = obtainJniEnv();
    if (!env) return false;
    jclass classID = findHostClass(env);
    if (!classID) return false;
    jmethodID methodID = env->GetStaticMethodID(classID, name, signature);
    if (!methodID) {
        engine::clearPendingException(env);
        env->DeleteLocalRef(classID);
        BRIDGE_LOG("Failed to find static method id of %s", name);
        return false;
    }
    ref.env = env;
    ref.classID = classID;
    ref.methodID = methodID;
    return true;
}

// The host's own failures are not the game's business: the call helper clears them.
void logHostException(const char* name) {
    BRIDGE_LOG("The Java method %s raised an exception", name);
}

// The arguments must already be JNI types that agree with the signature, as JNI does not check
// them against it; hence the casts to jint in the callers.
template <class... Args>
void callVoid(const char* name, const char* signature, Args... args) {
    HostMethodRef ref;
    if (!lookUpHostMethod(ref, name, signature)) return;
    if (!engine::callStaticVoid(ref, args...)) logHostException(name);
}

bool callBoolean(const char* name, const char* signature) {
    HostMethodRef ref;
    if (!lookUpHostMethod(ref, name, signature)) return false;
    bool answer = false;
    if (!engine::callStaticBoolean(ref, answer)) {
        logHostException(name);
        return false;
    }
    return answer;
}

}  // namespace

extern "C" {

void launchTwitterJNI(const char* text) {
    constexpr const char* kName = "launchTwitter";
    if (!text) {
        BRIDGE_LOG("%s: no share text given; nothing is shared", kName);
        return;
    }
    HostMethodRef ref;
    if (!lookUpHostMethod(ref, kName, "(Ljava/lang/String;)V")) return;
    // Built from real UTF-16 rather than NewStringUTF, whose modified UTF-8 mangles characters
    // outside the Basic Multilingual Plane.
    jstring javaText = engine::JniHelper::newStringUTF8(ref.env, text);
    if (!javaText) {
        BRIDGE_LOG("%s: the share text could not be made a Java string", kName);
        // The call that would have released the class is not going to happen, so it is released
        // here.
        ref.env->DeleteLocalRef(ref.classID);
        return;
    }
    if (!engine::callStaticVoid(ref, javaText)) logHostException(kName);
    // The string is this function's own reference, separate from the class, and goes whether or
    // not the call succeeded.
    ref.env->DeleteLocalRef(javaText);
}

void launchReviewJNI() {
    callVoid("launchReview", "()V");
}

bool getCanAdRectSplashShowJNI() {
    return callBoolean("getCanAdRectSplashShow", "()Z");
}

void showIconAdJNI(int placement) {
    callVoid("showIconAd", "(I)V", static_cast<jint>(placement));
}

void showAdSplashJNI(int kind) {
    callVoid("showAdSplash", "(I)V", static_cast<jint>(kind));
}

void rankingAllLeaderBoardJNI() {
    // The Java method's name differs from the C function's. The lookup goes by this string and the
    // signature, so both must match the Java declaration.
    callVoid("showAllLeaderBoard", "()V");
}

void rankingLeaderBoardJNI(int board) {
    callVoid("showLeaderBoard", "(I)V", static_cast<jint>(board));
}

void rankingReportScoreJNI(int value, int board) {
    callVoid("reportScore", "(II)V", static_cast<jint>(value), static_cast<jint>(board));
}

void rankingReportAchievementWithIndexJNI(int kind, int value) {
    callVoid("reportAchievementWithIndex", "(II)V", static_cast<jint>(kind),
             static_cast<jint>(value));
}

void sendStartTrackingJNI(int stageId) {
    callVoid("sendStartTracking", "(I)V", static_cast<jint>(stageId));
}

}  // extern "C"
