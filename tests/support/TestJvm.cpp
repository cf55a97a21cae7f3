/*
 * Gives tests the process's Java VM, static calls into its classes, and a way to run a C++
 * function inside a class loaded apart from the host. For the last, runIsolated gets a probe class
 * from the support jar, binds its native method to enterIsolated and sends the function's address
 * through Java as a long. HostTest starts the VM, then resets the host and the video and ranking
 * bridges around each test.
 */
#include "support/TestJvm.h"

#include <cstdarg>

#include "Ranking/RankingUtil_Android.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Jni.h"
#include "ports/jvm/JavaHost.h"
#include "support/TestJavaHost.h"

namespace testjvm {
namespace {

// The token is the address of the function runIsolated was given; it stays valid because the Java
// call returns before runIsolated does.
void JNICALL enterIsolated(JNIEnv*, jclass, jlong token) {
    (*reinterpret_cast<const std::function<void()>*>(token))();
}

// Clears the exception as well as reporting it, because most JNI calls must not be made while one
// is pending.
bool failedWithException(JNIEnv* e, const char* what) {
    if (!e->ExceptionCheck()) return false;
    e->ExceptionDescribe();
    e->ExceptionClear();
    ADD_FAILURE() << what << " raised a Java exception";
    return true;
}

}  // namespace

std::string jar(const std::string& name) {
    return std::string(TWINESTEP_BINARY_DIR) + "/host/" + name + ".jar";
}

std::string bareHostJar() {
    return jar("twinestep-test-barehost");
}

bool start() {
    return testsupport::startJavaHostOnce(
        {{"twinestep.host.record", "true"}, {"twinestep.video.length", "0"}},
        {jar("twinestep-test-support")});
}

JNIEnv* env() {
    return engine::JniHelper::getEnv();
}

void runIsolated(const std::vector<std::string>& jars, const std::function<void()>& body) {
    JNIEnv* e = env();
    ASSERT_NE(e, nullptr);
    jclass isolation = e->FindClass("twinestep/test/Isolation");
    ASSERT_NE(isolation, nullptr) << "the test support jar is not on the class path";
    jmethodID load =
        e->GetStaticMethodID(isolation, "loadProbe", "([Ljava/lang/String;)Ljava/lang/Class;");
    ASSERT_NE(load, nullptr);

    std::vector<std::string> paths = {jar("twinestep-test-probe")};
    paths.insert(paths.end(), jars.begin(), jars.end());
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(paths.size()), stringClass, nullptr);
    for (size_t i = 0; i < paths.size(); ++i) {
        jstring path = engine::JniHelper::newStringUTF8(e, paths[i]);
        e->SetObjectArrayElement(array, static_cast<jsize>(i), path);
        // The array keeps the string alive, so the local reference can go at once and references
        // do not pile up with the number of jars.
        e->DeleteLocalRef(path);
    }
    auto probe = static_cast<jclass>(e->CallStaticObjectMethod(isolation, load, array));
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(stringClass);
    e->DeleteLocalRef(isolation);
    // An exception is handled before the null check, so a throwing loader gives one failure with
    // its cause printed.
    if (failedWithException(e, "loadProbe")) return;
    ASSERT_NE(probe, nullptr);

    JNINativeMethod native = {const_cast<char*>("enter"), const_cast<char*>("(J)V"),
                              reinterpret_cast<void*>(&enterIsolated)};
    // The binding belongs to this one loaded class, so it is made anew for each probe.
    ASSERT_EQ(e->RegisterNatives(probe, &native, 1), JNI_OK);
    jmethodID enter = e->GetStaticMethodID(probe, "enter", "(J)V");
    ASSERT_NE(enter, nullptr);
    e->CallStaticVoidMethod(probe, enter, reinterpret_cast<jlong>(&body));
    failedWithException(e, "the isolated call");
    e->DeleteLocalRef(probe);
}

void callStaticVoid(const char* className, const char* name, const char* signature, ...) {
    JNIEnv* e = env();
    ASSERT_NE(e, nullptr);
    jclass hostClass = e->FindClass(className);
    ASSERT_NE(hostClass, nullptr) << className;
    jmethodID method = e->GetStaticMethodID(hostClass, name, signature);
    ASSERT_NE(method, nullptr) << name;
    va_list args;
    va_start(args, signature);
    // The VM reads the arguments by the method's signature, so callers must pass exactly the types
    // it names, such as a jint for "I".
    e->CallStaticVoidMethodV(hostClass, method, args);
    va_end(args);
    failedWithException(e, name);
    e->DeleteLocalRef(hostClass);
}

}  // namespace testjvm

void HostTest::SetUp() {
    ASSERT_TRUE(testjvm::start()) << "a Java VM with the desktop host is needed (JDK 11 or later)";
    desktop::JavaHost::reset();
    VideoAdUtil_Android::getStaticInstance().share();
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    RankingUtil_Android::getStaticInstance().share();
    RankingUtil_Android::getStaticInstance().destroyDelegate();
}

void HostTest::TearDown() {
    // Delegates are dropped here too, so none set by this test stays registered after it ends.
    VideoAdUtil_Android::getStaticInstance().destroyDelegate();
    RankingUtil_Android::getStaticInstance().destroyDelegate();
    JNIEnv* e = testjvm::env();
    if (e) {
        EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
    }
}
