/*
 * Turns the leaderboard service's plain C calls into calls of static Java methods, and the Java
 * class's native call-back into the plain C report. A call outward looks its method up by name and
 * signature, then runs it. Failure at either step is logged and answered with a fixed value.
 */
#include "Ranking/RankingUtil_Jni.h"

#include "Ranking/RankingHost.h"
#include "engine/Jni.h"
#include "engine/JniCall.h"
#include "engine/Log.h"

namespace {

constexpr const char* kRankingHostClass = "jp/kirune/Twinestep/RankingActivity";
constexpr int kUnknownRank = -1;

void logHostException(const char* name) {
    engine::log("%s: the Java method raised an exception", name);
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
    bool answer = false;
    if (!engine::callStaticBoolean(info, answer)) {
        logHostException("getIsRankingAvailable");
        return false;
    }
    return answer;
}

int getRankJNI(int board) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kRankingHostClass, "getRank", "(I)I")) {
        engine::log("%s %d: error to get methodInfo", __FILE__, __LINE__);
        return kUnknownRank;
    }
    int rank = kUnknownRank;
    if (!engine::callStaticInt(info, rank, static_cast<jint>(board))) {
        logHostException("getRank");
        // Returns the constant, not rank, so the answer does not depend on what a failed call left
        // there.
        return kUnknownRank;
    }
    return rank;
}

// Java finds this function by its name, so renaming the class, its package or the method breaks
// the link.
JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable(JNIEnv*,
                                                                                       jobject) {
    hostReportedRankingAvailable();
}

}  // extern "C"
