// The JNI side of the leaderboard service: the native call-back of the host class
// "jp/kirune/Twinestep/RankingActivity", exported under its standard JNI name; its .cpp also
// answers the service's calls (Ranking/RankingHost.h) with that class's static methods
// "getIsRankingAvailable" ()Z and "getRank" (I)I. Only code that speaks JNI includes this header.
// The host must call the native on the engine's thread.
#pragma once

#include <jni.h>

extern "C" {

// The second argument is the host's class (static native) or object.
JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable(JNIEnv* env, jobject host);
}
