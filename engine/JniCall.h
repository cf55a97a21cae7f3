// One call of a looked-up static method: the call, then any exception it raised cleared (one left
// pending makes every later JNI call undefined), then the class's local reference deleted. Each
// returns false when Java threw; the caller says so in its own log line.
#pragma once

#include <jni.h>

#include "engine/Jni.h"

namespace engine {

// A failed lookup or call leaves a Java exception pending; clear it so later JNI calls stay legal.
void clearPendingException(JNIEnv* env);
// Clears a pending exception and deletes the class reference; true when Java threw.
bool finishStaticCall(const JniMethodInfo& info);

template <class... Args>
bool callStaticVoid(const JniMethodInfo& info, Args... args) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
    return !finishStaticCall(info);
}

template <class... Args>
bool callStaticBoolean(const JniMethodInfo& info, bool& answer, Args... args) {
    const jboolean result = info.env->CallStaticBooleanMethod(info.classID, info.methodID, args...);
    if (finishStaticCall(info)) return false;
    answer = result != JNI_FALSE;
    return true;
}

template <class... Args>
bool callStaticInt(const JniMethodInfo& info, int& answer, Args... args) {
    const jint result = info.env->CallStaticIntMethod(info.classID, info.methodID, args...);
    if (finishStaticCall(info)) return false;
    answer = static_cast<int>(result);
    return true;
}

}  // namespace engine
