/*
 * Checks how a Java VM library is found, how the VM starts at once or aside, and what the controls
 * do with and without a host. Tests that start a VM themselves, or expect none, skip when one
 * already runs, because a process can hold only one. Results are read back from the captured log,
 * from the host's recorded calls, which takeCalls() hands over and clears, and from the journal a
 * fake delegate writes to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "VideoAd/VideoAdUtil.h"
#include "engine/Jni.h"
#include "engine/Log.h"
#include "platform/NativeInterface.h"
#include "ports/jvm/JavaHost.h"
#include "support/FakeVideoAdDelegate.h"
#include "support/JvmSanitizerOptions.h"
#include "support/ScratchDir.h"
#include "support/TestJvm.h"

namespace {

using desktop::JavaHost;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A file that is there but is no library.
std::string touch(const testsupport::ScratchDir& dir, const std::string& relative) {
    // Being present is enough for findLibJvm(), while the text content makes an actual load fail.
    return dir.write(relative, "not a library");
}

TEST(JavaHostFindLibJvm, PrefersJavaHomeThenDefaultThenTheFirstByName) {
    testsupport::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string root = dir.file("jvm");
    // Nothing has been written below either folder yet, and a search without a find answers with
    // an empty string.
    EXPECT_EQ(JavaHost::findLibJvm(home.c_str(), root), "");

    // java-21 is written before java-17, so a search that went by creation order would not pass
    // for one by name.
    const std::string second = touch(dir, "jvm/java-21/lib/server/libjvm.so");
    const std::string first = touch(dir, "jvm/java-17/lib/server/libjvm.so");
    EXPECT_EQ(JavaHost::findLibJvm(nullptr, root), first);
    // An empty Java home counts as unset, just like null.
    EXPECT_EQ(JavaHost::findLibJvm("", root), first);

    // The Java home still holds no library here, so the search must fall through to the root
    // instead of giving up.
    const std::string preferred = touch(dir, "jvm/default-java/lib/server/libjvm.so");
    EXPECT_EQ(JavaHost::findLibJvm(home.c_str(), root), preferred);

    const std::string own = touch(dir, "home/lib/server/libjvm.so");
    EXPECT_EQ(JavaHost::findLibJvm(home.c_str(), root), own);
    EXPECT_NE(second, first);
}

// Needs a process in which no VM has started yet, as ctest gives every test.
TEST(JavaHostWithoutJava, StartFailsWithOneLineAndTheGameGoesOn) {
    // With a VM running start() returns true, as SecondStartKeepsTheRunningVm shows, so the
    // failure expected below could not happen.
    if (JavaHost::isRunning()) GTEST_SKIP() << "a Java VM already runs in this process";
    testsupport::ScratchDir dir;
    engine::LogCapture capture(true);
    desktop::JavaHostOptions options;
    options.libjvmPath = touch(dir, "jdk/lib/server/libjvm.so");
    EXPECT_FALSE(JavaHost::start(options));
    EXPECT_FALSE(JavaHost::isRunning());
    EXPECT_EQ(capture.count("JavaHost:"), 1);
    EXPECT_TRUE(capture.contains("the game runs without the Java host"));

    // Drops the lines of the failed start, so that the next check sees only what pump() logs.
    capture.clear();
    JavaHost::pump();
    EXPECT_THAT(capture.lines(), IsEmpty());
    EXPECT_FALSE(PlatformExt::NativeInterface::getCanAdRectSplashShow());
    EXPECT_TRUE(capture.contains("Failed to get the environment using AttachCurrentThread()"));
    EXPECT_FALSE(VideoAdUtil::getInstance()->getIsVideoAvailable());
    EXPECT_TRUE(capture.contains(": error to get methodInfo"));
    std::vector<std::string> journal;
    FakeVideoAdDelegate layer(journal);
    // The layer is told of the close during the call itself, with no pump() in between, so a
    // caller is not left waiting for a video that cannot show.
    EXPECT_FALSE(VideoAdUtil::getInstance()->showAdVideo(&layer));
    EXPECT_THAT(journal, ElementsAre("layer closed"));
    JavaHost::setVideoAvailable(true);
    EXPECT_TRUE(capture.contains("JavaHost: no Java host; setVideoAvailable ignored"));
}

// Here the path does not exist at all. ElementsAre takes exactly one line, so a second message of
// any kind fails the test too.
TEST(JavaHostWithoutJava, MissingLibraryIsOneLine) {
    if (JavaHost::isRunning()) GTEST_SKIP() << "a Java VM already runs in this process";
    testsupport::ScratchDir dir;
    engine::LogCapture capture(true);
    desktop::JavaHostOptions options;
    options.libjvmPath = dir.file("missing/libjvm.so");
    EXPECT_FALSE(JavaHost::start(options));
    EXPECT_THAT(capture.lines(), ElementsAre(::testing::HasSubstr("JavaHost: cannot load")));
}

// Each needs a process in which no VM has started yet.
TEST(JavaHostStartedAside, FirstUseOnTheEngineThreadWaitsForTheVmAndItsHost) {
    if (JavaHost::isRunning()) GTEST_SKIP() << "a Java VM already runs in this process";
    engine::LogCapture capture(true);
    desktop::JavaHostOptions options;
    options.hostJar = testjvm::jar("twinestep-host");
    options.properties = {{"twinestep.host.record", "true"}};
    JavaHost::startAside(options);

    // Nothing waits between startAside() and this call, so the test relies on getEnv() itself to
    // hold the thread until the VM is ready.
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    jclass host = env->FindClass("jp/kirune/Twinestep/DesktopHost");
    EXPECT_NE(host, nullptr);
    // This native thread does not return to Java, which would free its local references, so the
    // reference is dropped by hand.
    if (host) env->DeleteLocalRef(host);
    JavaHost::setVideoAvailable(true);
    EXPECT_TRUE(VideoAdUtil::getInstance()->getIsVideoAvailable());
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: control setVideoAvailable(true)",
                                                   "host: getIsVideoAvailable()"));
    // A later start() must join the VM started aside: it returns true and the VM pointer stays the
    // same.
    const JavaVM* vm = engine::JniHelper::getJavaVM();
    EXPECT_TRUE(JavaHost::start(options)) << "the host aside found its classes and natives";
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm);
    EXPECT_EQ(capture.count("JavaHost:"), 0);
}

// The first use is a control here, not getEnv(). If it did not wait, it would be ignored with a
// log line and the record would lack setRank(3).
TEST(JavaHostStartedAside, ControlsWaitForTheStartToo) {
    if (JavaHost::isRunning()) GTEST_SKIP() << "a Java VM already runs in this process";
    engine::LogCapture capture(true);
    desktop::JavaHostOptions options;
    options.hostJar = testjvm::jar("twinestep-host");
    options.properties = {{"twinestep.host.record", "true"}};
    JavaHost::startAside(options);
    JavaHost::setRank(3);
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: control setRank(3)"));
    EXPECT_EQ(capture.count("JavaHost:"), 0);
}

TEST(JavaHostStartedAside, MissingLibraryIsOneLineAndNoVm) {
    if (JavaHost::isRunning()) GTEST_SKIP() << "a Java VM already runs in this process";
    testsupport::ScratchDir dir;
    engine::LogCapture capture(true);
    desktop::JavaHostOptions options;
    options.libjvmPath = dir.path() + "/missing/libjvm.so";
    JavaHost::startAside(options);
    EXPECT_FALSE(JavaHost::isRunning());
    // By the time pump() returns, the failure must have been logged once, and neither isRunning()
    // nor pump() may add a line.
    JavaHost::pump();
    EXPECT_THAT(capture.lines(), ElementsAre(::testing::HasSubstr("JavaHost: cannot load")));
}

class JavaHostTest : public HostTest {};

TEST_F(JavaHostTest, SecondStartKeepsTheRunningVm) {
    JavaVM* vm = engine::JniHelper::getJavaVM();
    EXPECT_TRUE(JavaHost::start());
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm);
}

TEST_F(JavaHostTest, PumpWithNothingQueuedCallsNothing) {
    std::vector<std::string> journal;
    FakeVideoAdDelegate layer(journal);
    VideoAdUtil::getInstance()->showAdVideo(&layer);
    // Discards the record of showing the video, so that the check after the pumps starts from
    // nothing.
    JavaHost::takeCalls();
    engine::LogCapture capture(true);
    for (int i = 0; i < 5; ++i) JavaHost::pump();
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
    EXPECT_THAT(capture.lines(), IsEmpty());
    // The video is still showing: pumping alone must not finish or close it.
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(JavaHostTest, ControlsAreRecordedAndEndingNoVideoIsHarmless) {
    JavaHost::finishVideo();
    JavaHost::closeVideo();
    JavaHost::setVideoAvailable(false);
    EXPECT_THAT(JavaHost::takeCalls(),
                ElementsAre("host: control finishVideo()", "host: no video is showing",
                            "host: control closeVideo()", "host: no video is showing",
                            "host: control setVideoAvailable(false)"));
    // Ending a video that was not showing must leave no report behind for pump() to turn into a
    // call.
    JavaHost::pump();
    EXPECT_THAT(JavaHost::takeCalls(), IsEmpty());
}

TEST_F(JavaHostTest, ResetForgetsQueuedReportsAndTheShowingVideo) {
    std::vector<std::string> journal;
    FakeVideoAdDelegate layer(journal);
    VideoAdUtil::getInstance()->showAdVideo(&layer);
    JavaHost::setVideoAvailable(true);
    JavaHost::reset();
    // This pump would deliver a report queued before the reset, and the one after finishVideo()
    // would deliver the end of the forgotten video. The empty journal shows that neither reached
    // the layer.
    JavaHost::pump();
    JavaHost::finishVideo();
    JavaHost::pump();
    EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
