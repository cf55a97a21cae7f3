// The JNI side of the leaderboard service: the calls to the host class
// "jp/kirune/Twinestep/RankingActivity" and its native call-back, exported under its standard JNI
// name. The host must call the native on the engine's thread.
#pragma once

#include <jni.h>

extern "C" {

// "getIsRankingAvailable" ()Z. False when the host cannot be reached.
bool getIsRankingAvailableJNI();
// "getRank" (I)I. -1 when the host cannot be reached.
int getRankJNI(int board);

// The second argument is the host's class (static native) or object.
JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable(JNIEnv* env, jobject host);
}
