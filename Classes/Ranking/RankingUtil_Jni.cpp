#include "Ranking/RankingUtil_Jni.h"

#include "Ranking/RankingUtil_Android.h"
#include "engine/Jni.h"
#include "engine/Log.h"

namespace {

constexpr const char* kRankingHostClass = "jp/kirune/Twinestep/RankingActivity";
constexpr int kUnknownRank = -1;

// A host method that throws must not leave its exception pending for the next JNI call.
bool hostCallFailed(const engine::JniMethodInfo& info, const char* name) {
    if (!info.env->ExceptionCheck()) return false;
    info.env->ExceptionClear();
    engine::log("%s: the Java method raised an exception", name);
    return true;
}

}  // namespace

extern "C" {

bool getIsRankingAvailableJNI() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kRankingHostClass, "getIsRankingAvailable",
                                                "()Z")) {
        engine::log("%s %d: error to get methodInfo", __FILE__, __LINE__);
        return false;
    }
    const jboolean answer = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
    const bool failed = hostCallFailed(info, "getIsRankingAvailable");
    info.env->DeleteLocalRef(info.classID);
    return !failed && answer != JNI_FALSE;
}

int getRankJNI(int board) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kRankingHostClass, "getRank", "(I)I")) {
        engine::log("%s %d: error to get methodInfo", __FILE__, __LINE__);
        return kUnknownRank;
    }
    const jint rank =
        info.env->CallStaticIntMethod(info.classID, info.methodID, static_cast<jint>(board));
    const bool failed = hostCallFailed(info, "getRank");
    info.env->DeleteLocalRef(info.classID);
    return failed ? kUnknownRank : static_cast<int>(rank);
}

JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable(JNIEnv*,
                                                                                       jobject) {
    engine::log("reportRankingAvailable");
    RankingUtil_Android::getStaticInstance().reportRankingAvailable();
}

}  // extern "C"
