// The JNI side of the rewarded-video service: the calls to the host class
// "jp/kirune/Twinestep/VideoAdActivity" and the native call-backs it makes, exported under their
// standard JNI names. The host must call the natives on the engine's thread.
#pragma once

#include <jni.h>

extern "C" {

// "showAdVideo" ()Z: start a rewarded video. False when the host cannot be reached.
bool showAdVideoJNI();
// "getIsVideoAvailable" ()Z: a video is ready. False when the host cannot be reached.
bool getIsVideoAvailableJNI();

// The host's reports. The second argument is the host's class (static natives) or object.
JNIEXPORT void JNICALL
Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable(JNIEnv* env, jobject host);
JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish(
    JNIEnv* env, jobject host, jboolean finished);
JNIEXPORT void JNICALL Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed(JNIEnv* env,
                                                                                    jobject host);
}
