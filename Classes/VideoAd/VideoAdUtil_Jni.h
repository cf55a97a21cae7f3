// The JNI side of the rewarded-video service: the native call-backs of the host class
// "jp/kirune/Twinestep/VideoAdActivity", exported under their standard JNI names; its .cpp also
// answers the service's calls (VideoAd/VideoAdHost.h) with that class's static methods
// "showAdVideo" ()Z and "getIsVideoAvailable" ()Z. Only code that speaks JNI includes this
// header. The host must call the natives on the engine's thread.
#pragma once

#include <jni.h>

extern "C" {

// The host's reports. The second argument is the host's class (static natives) or object.
JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable(JNIEnv* env, jobject host);
JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish(
    JNIEnv* env, jobject host, jboolean finished);
JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed(JNIEnv* env,
                                                                                    jobject host);
}
