/*
 * Clears Java exceptions left by lookups and calls, and releases the class reference once a static
 * call is over.
 */
#include "engine/JniCall.h"

namespace engine {

void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

bool finishStaticCall(const JniMethodInfo& info) {
    const bool threw = info.env->ExceptionCheck();
    if (threw) info.env->ExceptionClear();
    // info.classID is dead after this, so one lookup serves one call.
    info.env->DeleteLocalRef(info.classID);
    return threw;
}

}  // namespace engine
