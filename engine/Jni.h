// JNI helper: the stored Java VM and static-method lookup. Without a VM every lookup fails.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    // A VM another thread is starting: the next use of the VM here (getJavaVM, getEnv and the
    // lookups) first calls `finish`, which waits for it and sets it. Called on the engine's
    // thread, as every later use is.
    static void setJavaVMPending(void (*finish)());
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed; null without a VM.
    static JNIEnv* getEnv();

    // Fills `info` with the environment, the class (a local reference the caller deletes) and the
    // static method. False when there is no VM, or the class or method is missing; a pending Java
    // exception from the failed lookup is cleared. Nothing is cached between calls.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // UTF-8 text to a new Java string (local reference) and back; Japanese text passes unchanged.
    static jstring newStringUTF8(JNIEnv* env, const std::string& text);
    static std::string jstringToString(JNIEnv* env, jstring text);
};

}  // namespace engine
