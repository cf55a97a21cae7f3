/*
 * Drives the NativeInterface calls through a live JVM and checks both ends: the lines the Java
 * host records, taken with JavaHost::takeCalls, and the lines the native side logs, read through
 * engine::LogCapture. One table of calls with their expected Java side feeds the success case and
 * the cases without a VM, without the host class and without the host method. Those failures are
 * staged by clearing the VM pointer in JniHelper or by running inside testjvm::runIsolated with
 * another list of jars. The VM pointer is shared by the process, so a test that clears it has to
 * put it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Jni.h"
#include "engine/Log.h"
#include "platform/NativeInterface.h"
#include "ports/jvm/JavaHost.h"
#include "support/TestJvm.h"

namespace {

using desktop::JavaHost;
using PlatformExt::NativeInterface;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One row of the table. The Java method is kept apart from the native name because the two can
// differ: leaderBoard reaches showAllLeaderBoard.
struct FacadeCall {
    const char* name;
    std::function<void()> call;
    // The host's line for it, and the Java method whose lookup it makes.
    const char* hostLine;
    const char* javaMethod;
};

// Built on first use and then shared by the tests. The lambdas capture nothing, so a row can be
// run again under any VM or class loader state. Rows with two arguments use different numbers, so
// a swap of 120 and 2 would show as reportScore(2, 120).
const std::vector<FacadeCall>& facadeCalls() {
    static const std::vector<FacadeCall> calls = {
        {"launchTwitter", [] { NativeInterface::launchTwitter("Twinestep: 42"); },
         "host: launchTwitter(\"Twinestep: 42\")", "launchTwitter"},
        {"launchReview", [] { NativeInterface::launchReview(); }, "host: launchReview()",
         "launchReview"},
        {"getCanAdRectSplashShow", [] { NativeInterface::getCanAdRectSplashShow(); },
         "host: getCanAdRectSplashShow()", "getCanAdRectSplashShow"},
        {"showIconAd", [] { NativeInterface::showIconAd(3); }, "host: showIconAd(3)", "showIconAd"},
        {"showAdSplash", [] { NativeInterface::showAdSplash(1); }, "host: showAdSplash(1)",
         "showAdSplash"},
        {"leaderBoard", [] { NativeInterface::leaderBoard(); }, "host: showAllLeaderBoard()",
         "showAllLeaderBoard"},
        {"leaderBoardAndroid", [] { NativeInterface::leaderBoardAndroid(4); },
         "host: showLeaderBoard(4)", "showLeaderBoard"},
        {"reportScoreAndroid", [] { NativeInterface::reportScoreAndroid(120, 2); },
         "host: reportScore(120, 2)", "reportScore"},
        {"reportAchievementAndroid", [] { NativeInterface::reportAchievementAndroid(3, 7); },
         "host: reportAchievementWithIndex(3, 7)", "reportAchievementWithIndex"},
        {"sendStartTracking", [] { NativeInterface::sendStartTracking(99999); },
         "host: sendStartTracking(99999)", "sendStartTracking"},
    };
    return calls;
}

class NativeInterfaceTest : public HostTest {};

TEST_F(NativeInterfaceTest, EachOperationReachesItsHostMethodWithItsArgumentsInOrder) {
    for (const auto& c : facadeCalls()) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture(true);
        c.call();
        // takeCalls also empties the record, so a row is compared with its own line alone; without
        // that, the second row would find two lines and fail.
        EXPECT_THAT(JavaHost::takeCalls(), ElementsAre(c.hostLine));
        EXPECT_THAT(capture.lines(), IsEmpty());
    }
}

TEST_F(NativeInterfaceTest, ArgumentsKeepTheirOrderAndSign) {
    NativeInterface::reportScoreAndroid(2, 120);
    NativeInterface::reportAchievementAndroid(1, 0);
    NativeInterface::reportScoreAndroid(-5, 0);
    NativeInterface::showIconAd(0);
    // One look at the record after four calls checks their sequence as well as their arguments.
    EXPECT_THAT(JavaHost::takeCalls(),
                ElementsAre("host: reportScore(2, 120)", "host: reportAchievementWithIndex(1, 0)",
                            "host: reportScore(-5, 0)", "host: showIconAd(0)"));
}

TEST_F(NativeInterfaceTest, RectangleAdvertAnswerIsTheHosts) {
    // Both answers are tried, because a constant result would pass with just one of them.
    JavaHost::setCanAdRectSplashShow(true);
    EXPECT_TRUE(NativeInterface::getCanAdRectSplashShow());
    JavaHost::setCanAdRectSplashShow(false);
    EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
}

TEST_F(NativeInterfaceTest, AdvertsAreWantedWithoutAskingJava) {
    // Drops anything recorded earlier, so that the empty list below speaks for getNeedToDisplayAd
    // alone.
    JavaHost::takeCalls();
    EXPECT_TRUE(NativeInterface::getNeedToDisplayAd());
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
}

TEST_F(NativeInterfaceTest, JapaneseShareTextReachesTheHostUnchanged) {
    // The emoji lies outside the basic plane: four bytes in standard UTF-8, but a six-byte
    // surrogate pair in the modified UTF-8 that JNI's NewStringUTF expects, so it shows up a
    // conversion that plain Japanese text would not. The host writes the line break as a backslash
    // and an n, hence the doubled backslash in the expected line.
    NativeInterface::launchTwitter("第12ステージを3回クリアしました！🎉\n#Twinestep");
    EXPECT_THAT(
        JavaHost::takeCalls(),
        ElementsAre("host: launchTwitter(\"第12ステージを3回クリアしました！🎉\\n#Twinestep\")"));
}

TEST_F(NativeInterfaceTest, NullShareTextIsRefusedWithALogLine) {
    engine::LogCapture capture(true);
    NativeInterface::launchTwitter(nullptr);
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
    EXPECT_TRUE(capture.contains("D/NativeInterface: launchTwitter: no share text given"));
}

TEST_F(NativeInterfaceTest, WithoutVmEveryOperationLogsAndCallsNothing) {
    JavaVM* vm = engine::JniHelper::getJavaVM();
    engine::JniHelper::setJavaVM(nullptr);
    // Starts as true so that a false at the end must have come from the call.
    bool rectangleAnswer = true;
    {
        engine::LogCapture capture(true);
        for (const auto& c : facadeCalls()) {
            SCOPED_TRACE(c.name);
            capture.clear();
            c.call();
            // Without a VM both steps fail, first GetEnv and then the attempt to attach, which
            // gives two lines in this order.
            EXPECT_THAT(
                capture.lines(),
                ElementsAre("D/NativeInterface: Failed to get the environment using GetEnv()",
                            "D/NativeInterface: Failed to get the environment using "
                            "AttachCurrentThread()"));
        }
        rectangleAnswer = NativeInterface::getCanAdRectSplashShow();
    }
    // Put back before the checks, so that the rest of the test and the tests after it have a VM to
    // call.
    engine::JniHelper::setJavaVM(vm);
    EXPECT_FALSE(rectangleAnswer);
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
}

TEST_F(NativeInterfaceTest, MissingHostClassIsLoggedForEveryOperation) {
    // With no jars the body runs where the host class cannot be found, so a call stops at its
    // first lookup.
    testjvm::runIsolated({}, [] {
        engine::LogCapture capture(true);
        for (const auto& c : facadeCalls()) {
            SCOPED_TRACE(c.name);
            capture.clear();
            c.call();
            EXPECT_THAT(capture.lines(), ElementsAre("D/NativeInterface: Failed to find class of "
                                                     "jp/kirune/Twinestep/Twinestep"));
            // A failed lookup leaves a Java exception pending, and few JNI calls are allowed in
            // that state; left there, it would spoil the next row.
            EXPECT_FALSE(testjvm::env()->ExceptionCheck());
        }
        EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    });
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
}

TEST_F(NativeInterfaceTest, MissingHostMethodIsLoggedByNameAndYieldsFalse) {
    testjvm::runIsolated({testjvm::bareHostJar()}, [] {
        engine::LogCapture capture(true);
        for (const auto& c : facadeCalls()) {
            if (std::string(c.javaMethod) == "launchReview") continue;  // present in the bare host
            SCOPED_TRACE(c.name);
            capture.clear();
            c.call();
            // The log names the Java method, not the native one: the leaderBoardAndroid row
            // expects a line ending in showLeaderBoard.
            EXPECT_THAT(capture.lines(),
                        ElementsAre(std::string("D/NativeInterface: Failed to find static method "
                                                "id of ") +
                                    c.javaMethod));
            EXPECT_FALSE(testjvm::env()->ExceptionCheck());
        }
        EXPECT_FALSE(NativeInterface::getCanAdRectSplashShow());
    });
}

TEST_F(NativeInterfaceTest, HostExceptionIsClearedAndLogged) {
    testjvm::runIsolated({testjvm::bareHostJar()}, [] {
        engine::LogCapture capture(true);
        NativeInterface::launchReview();
        // A Java exception does not unwind C++ frames. It stays pending on the thread until
        // cleared, so the VM has to be asked.
        EXPECT_FALSE(testjvm::env()->ExceptionCheck());
        EXPECT_TRUE(capture.contains(
            "D/NativeInterface: The Java method launchReview raised an exception"));
    });
}

// Every call looks its class and method up again: a failure seen through one class loader does
// not stick, and neither does a success.
TEST_F(NativeInterfaceTest, NothingIsCachedBetweenCalls) {
    // Scores 1, 2 and 3 go to the usual host, the bare host and the usual host again. A kept
    // method id would let score 2 through, and a kept failure would lose score 3.
    NativeInterface::reportScoreAndroid(1, 0);
    bool rectangleAnswer = true;
    testjvm::runIsolated({testjvm::bareHostJar()}, [&] {
        engine::LogCapture capture(true);
        NativeInterface::reportScoreAndroid(2, 0);
        rectangleAnswer = NativeInterface::getCanAdRectSplashShow();
        // One line from reportScoreAndroid and one from getCanAdRectSplashShow.
        EXPECT_EQ(capture.count("Failed to find static method id of"), 2);
    });
    NativeInterface::reportScoreAndroid(3, 0);
    EXPECT_FALSE(rectangleAnswer);
    EXPECT_THAT(JavaHost::takeCalls(),
                ElementsAre("host: reportScore(1, 0)", "host: reportScore(3, 0)"));
}

// The desktop's VM starts on a thread of its own, so the engine's thread meets it first in its
// first host call: being attached then is no failure and logs nothing.
TEST_F(NativeInterfaceTest, AThreadTheVmHasNotMetIsAttachedWithoutAFailureLine) {
    engine::LogCapture capture(true);
    std::thread fresh([] {
        // The first call has to attach the thread, while the second finds it attached already.
        NativeInterface::showIconAd(2);
        NativeInterface::showIconAd(0);
        // A natively attached thread must detach before it exits.
        engine::JniHelper::getJavaVM()->DetachCurrentThread();
    });
    fresh.join();
    EXPECT_EQ(capture.count("Failed to get the environment"), 0)
        << ::testing::PrintToString(capture.lines());
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: showIconAd(2)", "host: showIconAd(0)"));
}

TEST_F(NativeInterfaceTest, WorksFromAnotherThreadAndLeavesItAttached) {
    bool attachedAfter = false;
    std::thread other([&] {
        NativeInterface::reportScoreAndroid(8, 1);
        JNIEnv* env = nullptr;
        JavaVM* vm = engine::JniHelper::getJavaVM();
        // GetEnv asks without attaching and gives JNI_EDETACHED on an unknown thread, so JNI_OK
        // means that the call above left this thread attached.
        attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK;
        vm->DetachCurrentThread();
    });
    other.join();
    EXPECT_TRUE(attachedAfter);
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: reportScore(8, 1)"));
}

}  // namespace
