/*
 * Runs a Java VM inside the game's process and drives a host class in it through static methods. A
 * start finds libjvm.so, loads it, creates the VM, looks the host classes up and registers the
 * native functions Java calls back. This happens on the caller's thread with start(), or on its
 * own thread with startAside(), whose results may be used only after finishStart() has joined it.
 * Afterwards pump() and the controls call into Java. Failures are logged and the game goes on
 * without the host.
 */
#include "ports/jvm/JavaHost.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "Ranking/RankingUtil_Jni.h"
#include "VideoAd/VideoAdUtil_Jni.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "engine/ProcessServices.h"

namespace desktop {
namespace {

constexpr const char* kControlClass = "jp/kirune/Twinestep/DesktopHost";
constexpr const char* kVideoClass = "jp/kirune/Twinestep/VideoAdActivity";
constexpr const char* kRankingClass = "jp/kirune/Twinestep/RankingActivity";
constexpr const char* kSystemJvmRoot = "/usr/lib/jvm";
constexpr const char* kLibJvmInJdk = "lib/server/libjvm.so";

using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);
using CreatedJavaVmsFunction = jint (*)(JavaVM**, jsize, jsize*);

// Global reference, kept for the life of the process; null without a host.
jclass controlClass = nullptr;
// Looked up once because pump() needs it every frame. It stays valid while the class is loaded,
// which the global reference above ensures.
jmethodID pumpMethod = nullptr;
// The VM runs, the host classes are there and the natives are registered.
bool hostReady = false;
// A start on its own thread (startAside) until some use of the VM waits for it; never freed, so
// no destructor at exit meets it running.
std::thread* startingThread = nullptr;
// Like controlClass, pumpMethod and hostReady, written by the starting thread without a lock. The
// join in finishStart() is what lets other threads read them.
JavaVM* vmStartedAside = nullptr;

// True when an exception was pending. Few JNI calls are allowed while one is, so it must be
// cleared before going on.
bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::log("JavaHost: %s raised a Java exception", what);
    return true;
}

JavaVM* startVm(const std::string& libjvmPath, const JavaHostOptions& options) {
    // The VM library is loaded at run time rather than linked, so the game also starts on a
    // machine without Java.
    void* library = dlopen(libjvmPath.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        engine::log("JavaHost: cannot load %s (%s); the game runs without the Java host",
                    libjvmPath.c_str(), dlerror());
        return nullptr;
    }
    auto created =
        reinterpret_cast<CreatedJavaVmsFunction>(dlsym(library, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateJavaVmFunction>(dlsym(library, "JNI_CreateJavaVM"));
    if (!created || !create) {
        engine::log("JavaHost: %s is not a Java VM library; the game runs without the Java host",
                    libjvmPath.c_str());
        return nullptr;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    // A process can hold only one VM, so one that exists is used as it is. The class path and
    // options below do not reach it, and the host classes must already be on its own class path.
    if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;

    std::string classPath = "-Djava.class.path=" + options.hostJar;
    for (const auto& entry : options.extraClassPath) classPath += ":" + entry;
    // -Xrs leaves SIGINT, SIGTERM and SIGQUIT to the game; the host is small and short-lived.
    std::vector<std::string> texts = {
        classPath, "-Xrs", "-XX:-UsePerfData", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1",
        "-Xmx128m"};
    for (const auto& [name, value] : options.properties) texts.push_back("-D" + name + "=" + value);
    // The options point into the strings of `texts`, so that list must be complete by now and stay
    // unchanged until the VM has been created.
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = texts[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the creation fail, so a flag added above must be known
    // to every VM the game may load.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        engine::log(
            "JavaHost: the Java VM of %s did not start (error %d); the game runs without "
            "the Java host",
            libjvmPath.c_str(), static_cast<int>(status));
        return nullptr;
    }
    return vm;
}

// False, after logging, when the class is missing or a name or signature does not match a native
// method declared in it. `count` must be the length of `methods`.
bool registerNatives(JNIEnv* env, const char* className, JNINativeMethod* methods, jint count) {
    jclass hostClass = env->FindClass(className);
    if (!hostClass) {
        clearException(env, className);
        engine::log("JavaHost: class %s not found; its call-backs cannot reach the game",
                    className);
        return false;
    }
    const bool registered = env->RegisterNatives(hostClass, methods, count) == JNI_OK;
    if (!registered) {
        clearException(env, "RegisterNatives");
        engine::log("JavaHost: the native call-backs of %s could not be registered", className);
    }
    env->DeleteLocalRef(hostClass);
    return registered;
}

bool registerLibraryNatives(JNIEnv* env) {
    // JNINativeMethod takes non-const names in older JNI headers.
    auto text = [](const char* s) { return const_cast<char*>(s); };
    JNINativeMethod videoNatives[] = {
        {text("reportVideoAdAvailable"), text("()V"),
         reinterpret_cast<void*>(&Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdAvailable)},
        {text("didVideoAdShowFinish"), text("(Z)V"),
         reinterpret_cast<void*>(&Java_jp_kirune_Twinestep_VideoAdActivity_didVideoAdShowFinish)},
        {text("reportVideoAdClosed"), text("()V"),
         reinterpret_cast<void*>(&Java_jp_kirune_Twinestep_VideoAdActivity_reportVideoAdClosed)},
    };
    JNINativeMethod rankingNatives[] = {
        {text("reportRankingAvailable"), text("()V"),
         reinterpret_cast<void*>(&Java_jp_kirune_Twinestep_RankingActivity_reportRankingAvailable)},
    };
    // Both are registered before the results are joined, so a failure with the first class does
    // not keep the second from being tried.
    const bool video = registerNatives(env, kVideoClass, videoNatives, 3);
    const bool ranking = registerNatives(env, kRankingClass, rankingNatives, 1);
    return video && ranking;
}

// Looks a control method up on each call: controls are rare, only pump() runs every frame.
template <class Result, class Call>
Result callControl(const char* name, const char* signature, Result fallback, Call call) {
    // The engine's JNI helper waits for a start made aside before it answers.
    JNIEnv* env = engine::JniHelper::getEnv();
    // Tested only after getEnv(), because the wait in it is what makes controlClass readable when
    // the start was made aside.
    if (!controlClass || !env) {
        engine::log("JavaHost: no Java host; %s ignored", name);
        return fallback;
    }
    // The signature is part of the lookup: a host method with the same name but other parameters
    // is not found, and the error this raises is cleared below.
    jmethodID method = env->GetStaticMethodID(controlClass, name, signature);
    if (!method) {
        clearException(env, name);
        engine::log("JavaHost: the host has no control %s%s", name, signature);
        return fallback;
    }
    Result result = call(env, method);
    // When Java raised an exception, whatever the call returned is dropped for the fallback.
    return clearException(env, name) ? fallback : result;
}

void callControlVoid(const char* name, const char* signature, jvalue argument) {
    callControl<bool>(name, signature, false, [&](JNIEnv* env, jmethodID method) {
        env->CallStaticVoidMethodA(controlClass, method, &argument);
        return true;
    });
}

jvalue booleanValue(bool value) {
    jvalue v;
    v.z = value ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue intValue(int value) {
    jvalue v;
    v.i = static_cast<jint>(value);
    return v;
}

jvalue noValue() {
    jvalue v;
    v.j = 0;
    return v;
}

}  // namespace

// Tries javaHome first, then "default-java" under jvmRoot, then the other entries there; empty
// when none has the library. A javaHome of /opt/jdk is tested as /opt/jdk/lib/server/libjvm.so,
// and if that is no file the search goes on.
std::string JavaHost::findLibJvm(const char* javaHome, const std::string& jvmRoot) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (javaHome && *javaHome) {
        const fs::path candidate = fs::path(javaHome) / kLibJvmInJdk;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    std::vector<fs::path> jdks = {fs::path(jvmRoot) / "default-java"};
    std::vector<fs::path> others;
    // With the error code instead of exceptions, a root that is missing or cannot be read just
    // ends the loop, leaving "default-java" as the only candidate.
    for (fs::directory_iterator it(jvmRoot, error), end; !error && it != end; it.increment(error))
        others.push_back(it->path());
    // Directory order is not defined, so sorting makes the choice repeatable. Paths compare as
    // text and the first with a library wins: "a-jdk" goes before "b-jdk".
    std::sort(others.begin(), others.end());
    jdks.insert(jdks.end(), others.begin(), others.end());
    for (const auto& jdk : jdks) {
        const fs::path candidate = jdk / kLibJvmInJdk;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return std::string();
}

namespace {

// The environment of the calling thread, which JNI_CreateJavaVM attached; an existing VM found
// by startVm may need the thread attached.
JNIEnv* envOf(JavaVM* vm) {
    // GetEnv fails for a thread that is not attached, and attaching it then gives the environment.
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    engine::log("JniHelper: cannot attach this thread to the Java VM");
    return nullptr;
}

// Starts the VM and finds the host on the calling thread, without the engine's JNI helper, so it
// can run on a thread of its own. The VM, or null when it did not start.
JavaVM* bringUp(const std::string& libjvm, const JavaHostOptions& options) {
    JavaVM* vm = startVm(libjvm, options);
    if (!vm) return nullptr;
    // JniHelper would wait for the start to finish, and on the starting thread that would mean
    // waiting for itself.
    JNIEnv* env = envOf(vm);
    // From here on the VM is returned even when the host is incomplete, with hostReady left false:
    // the VM runs and cannot be created a second time.
    if (!env) return vm;

    jclass found = env->FindClass(kControlClass);
    if (!found) {
        clearException(env, kControlClass);
        engine::log("JavaHost: the host classes are not in %s; calls to the Java side will fail",
                    options.hostJar.c_str());
        return vm;
    }
    // A local reference is good only on this thread and until it detaches; the global one can be
    // used from the engine's thread later.
    controlClass = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    engine::addServiceReset(&JavaHost::reset);
    pumpMethod = env->GetStaticMethodID(controlClass, "pump", "()V");
    if (!pumpMethod) {
        clearException(env, "pump");
        engine::log("JavaHost: the host in %s has no pump(); its reports will not arrive",
                    options.hostJar.c_str());
    }
    // Also done without pump(), so the natives are there for whatever else of the host works;
    // hostReady needs both.
    const bool registered = registerLibraryNatives(env);
    hostReady = pumpMethod && registered;
    return vm;
}

// The libjvm.so to load, or empty with the log line that the game runs without the host.
std::string chooseLibJvm(const JavaHostOptions& options, const char* (*javaHome)()) {
    // A path given in the options wins and is not checked here; startVm() logs it if it cannot be
    // loaded. JAVA_HOME is read only when no path was given.
    const std::string libjvm = options.libjvmPath.empty()
                                   ? JavaHost::findLibJvm(javaHome(), kSystemJvmRoot)
                                   : options.libjvmPath;
    if (libjvm.empty()) {
        engine::log(
            "JavaHost: no Java runtime found (JAVA_HOME, %s); the game runs without the "
            "Java host",
            kSystemJvmRoot);
    }
    return libjvm;
}

const char* javaHomeVariable() {
    return std::getenv("JAVA_HOME");
}

}  // namespace

// True only when the VM runs, the host has pump() and all natives are registered. If a VM is
// already known, the options are ignored and the result of the earlier start is returned.
bool JavaHost::start(const JavaHostOptions& options) {
    // A start made aside must end first, or two threads could create a VM at the same time.
    finishStart();
    if (engine::JniHelper::getJavaVM()) return hostReady;
    const std::string libjvm = chooseLibJvm(options, javaHomeVariable);
    if (libjvm.empty()) return false;
    JavaVM* vm = bringUp(libjvm, options);
    if (!vm) return false;
    engine::JniHelper::setJavaVM(vm);
    return hostReady;
}

void JavaHost::startAside(const JavaHostOptions& options) {
    // One start aside per process: the pointer stays set after the join, even when that start
    // failed. A later start() can still try again.
    if (startingThread || engine::JniHelper::getJavaVM()) return;
    const std::string libjvm = chooseLibJvm(options, javaHomeVariable);
    if (libjvm.empty()) return;
    // The path and the options are copied into the thread, since the caller's may be gone before
    // the VM is up.
    startingThread = new std::thread([libjvm, options] {
        vmStartedAside = bringUp(libjvm, options);
        // The engine's thread attaches itself on its first use; this one ends here.
        if (vmStartedAside) vmStartedAside->DetachCurrentThread();
    });
    engine::JniHelper::setJavaVMPending(&JavaHost::finishStart);
    // A process that ends before any use of the VM still lets the start finish first.
    std::atexit(&JavaHost::finishStart);
}

// May be called any number of times. After the join the thread is no longer joinable, so later
// calls return at once; a second join would throw.
void JavaHost::finishStart() {
    if (!startingThread || !startingThread->joinable()) return;
    startingThread->join();
    // Without a VM nothing is handed over, and the engine goes on as without Java.
    if (vmStartedAside) engine::JniHelper::setJavaVM(vmStartedAside);
}

// Tells only that a VM is known, not that the host's classes or natives were found; start()
// reports that.
bool JavaHost::isRunning() {
    return engine::JniHelper::getJavaVM() != nullptr;
}

void JavaHost::pump() {
    // The host's classes are set by a start made aside only once it has finished.
    finishStart();
    // Returns without a log line, unlike the controls, because this runs every frame.
    if (!controlClass || !pumpMethod) return;
    JNIEnv* env = engine::JniHelper::getEnv();
    if (!env) return;
    env->CallStaticVoidMethod(controlClass, pumpMethod);
    clearException(env, "pump");
}

// This and the controls below only pass a value on. Name and signature have to match a static
// method of the host class exactly; a mismatch shows up as a log line at run time, not when
// building.
void JavaHost::setVideoAvailable(bool available) {
    callControlVoid("setVideoAvailable", "(Z)V", booleanValue(available));
}

void JavaHost::finishVideo() {
    callControlVoid("finishVideo", "()V", noValue());
}

void JavaHost::closeVideo() {
    callControlVoid("closeVideo", "()V", noValue());
}

void JavaHost::setVideoLength(int pumps) {
    callControlVoid("setVideoLength", "(I)V", intValue(pumps));
}

void JavaHost::setVideoWatchedToEnd(bool watched) {
    callControlVoid("setVideoWatchedToEnd", "(Z)V", booleanValue(watched));
}

void JavaHost::setRankingAvailable(bool available) {
    callControlVoid("setRankingAvailable", "(Z)V", booleanValue(available));
}

void JavaHost::setCanAdRectSplashShow(bool shows) {
    callControlVoid("setCanAdRectSplashShow", "(Z)V", booleanValue(shows));
}

void JavaHost::setRank(int rank) {
    callControlVoid("setRank", "(I)V", intValue(rank));
}

void JavaHost::setRecording(bool on) {
    callControlVoid("setRecording", "(Z)V", booleanValue(on));
}

// Handed to the engine as a service reset once the host class is found, so it also runs without a
// direct call from the game.
void JavaHost::reset() {
    callControlVoid("reset", "()V", noValue());
}

// Empty when there are no calls and also when the host is missing or raised an exception; only the
// log tells these apart.
std::vector<std::string> JavaHost::takeCalls() {
    return callControl<std::vector<std::string>>(
        "takeCalls", "()[Ljava/lang/String;", {}, [](JNIEnv* env, jmethodID method) {
            std::vector<std::string> lines;
            auto array =
                static_cast<jobjectArray>(env->CallStaticObjectMethod(controlClass, method));
            if (!array) return lines;
            const jsize count = env->GetArrayLength(array);
            for (jsize i = 0; i < count; ++i) {
                auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
                lines.push_back(engine::JniHelper::jstringToString(env, line));
                // Freed in each round because a native thread has no Java frame that would release
                // local references on return; they would pile up until the thread detaches.
                env->DeleteLocalRef(line);
            }
            env->DeleteLocalRef(array);
            return lines;
        });
}

}  // namespace desktop
