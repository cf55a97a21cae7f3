/*
 * Checks the video advert service against a live JVM: showAdVideo registers the requester and asks
 * the Java host to start, and the host's reports come back through natives to that requester. The
 * first finish or close report settles the request and removes the delegate, so a later one finds
 * nobody to tell. JavaHost queues its reports until pump, whereas the hostReports helpers call the
 * natives at once and let a test choose the order. Outcomes are read from a journal that the fake
 * delegates write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VideoAd/VideoAdUtil.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/Log.h"
#include "ports/jvm/JavaHost.h"
#include "support/FakeVideoAdDelegate.h"
#include "support/TestJvm.h"

namespace {

using desktop::JavaHost;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kVideoHost = "jp/kirune/Twinestep/VideoAdActivity";

// The host's natives, called through the VM as the host calls them.
void hostReportsAvailable() {
    testjvm::callStaticVoid(kVideoHost, "reportVideoAdAvailable", "()V");
}
// The signature (Z)V means one boolean argument and no result, so the flag is passed as a JNI
// boolean constant.
void hostReportsFinished(bool finished) {
    testjvm::callStaticVoid(kVideoHost, "didVideoAdShowFinish", "(Z)V",
                            finished ? JNI_TRUE : JNI_FALSE);
}
void hostReportsClosed() {
    testjvm::callStaticVoid(kVideoHost, "reportVideoAdClosed", "()V");
}

class VideoAdUtilTest : public HostTest {
  protected:
    VideoAdUtil& service() { return *VideoAdUtil::getInstance(); }
    // Reads the Android instance directly; it is the same object as service() while the load-time
    // instance is the shared one.
    VideoAdDelegate* registered() { return VideoAdUtil_Android::getStaticInstance().getDelegate(); }

    // A fixture member, so it outlives the fakes created inside the test bodies.
    std::vector<std::string> journal;
};

TEST_F(VideoAdUtilTest, SharedInstanceIsTheLoadTimeAndroidOne) {
    EXPECT_EQ(VideoAdUtil::getInstance(), &VideoAdUtil_Android::getStaticInstance());
}

TEST_F(VideoAdUtilTest, AvailabilityIsTheHostsAnswer) {
    JavaHost::setVideoAvailable(false);
    EXPECT_FALSE(service().getIsVideoAvailable());
    JavaHost::setVideoAvailable(true);
    EXPECT_TRUE(service().getIsVideoAvailable());
    // Counts the two queries but tolerates other lines in the record, which ElementsAre would not.
    EXPECT_THAT(JavaHost::takeCalls(), Contains("host: getIsVideoAvailable()").Times(2));
}

TEST_F(VideoAdUtilTest, ShowRegistersTheRequesterAndStartsTheHostsVideo) {
    FakeVideoAdDelegate layer(journal);
    JavaHost::takeCalls();
    EXPECT_TRUE(service().showAdVideo(&layer));
    EXPECT_EQ(registered(), &layer);
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: showAdVideo()"));
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(VideoAdUtilTest, WatchedVideoRewardsOnceAndTheLaterCloseIsIgnored) {
    FakeVideoAdDelegate layer(journal);
    service().showAdVideo(&layer);
    JavaHost::finishVideo();
    EXPECT_THAT(journal, IsEmpty()) << "the host must only queue its reports";
    JavaHost::takeCalls();
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("layer rewarded"));
    // The reward has removed the delegate, which is why the close delivered by the same pump adds
    // nothing to the journal.
    EXPECT_EQ(registered(), nullptr);
    EXPECT_THAT(JavaHost::takeCalls(), ElementsAre("host: reports didVideoAdShowFinish(true)",
                                                   "host: reports reportVideoAdClosed()"));
}

TEST_F(VideoAdUtilTest, VideoClosedEarlyReportsOnlyTheClose) {
    FakeVideoAdDelegate layer(journal);
    service().showAdVideo(&layer);
    JavaHost::closeVideo();
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("layer closed"));
    EXPECT_EQ(registered(), nullptr);
}

// One way for a video to run out: the flag given to the host and the journal line it should lead
// to.
struct VideoRun {
    const char* name;
    bool watchedToEnd;
    const char* outcome;
};

TEST_F(VideoAdUtilTest, VideoEndsByItselfAfterItsLength) {
    const VideoRun runs[] = {{"watched", true, "layer rewarded"},
                             {"closed", false, "layer closed"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        journal.clear();
        // The length is used up by pumps: with 3, the first two leave the journal empty and the
        // third brings the outcome. The fourth pump shows that it is not delivered twice.
        JavaHost::setVideoLength(3);
        JavaHost::setVideoWatchedToEnd(run.watchedToEnd);
        FakeVideoAdDelegate layer(journal);
        service().showAdVideo(&layer);
        JavaHost::pump();
        JavaHost::pump();
        EXPECT_THAT(journal, IsEmpty());
        JavaHost::pump();
        EXPECT_THAT(journal, ElementsAre(run.outcome));
        JavaHost::pump();
        EXPECT_THAT(journal, ElementsAre(run.outcome));
    }
}

TEST_F(VideoAdUtilTest, CloseReportedBeforeFinishCountsAsAFailedView) {
    FakeVideoAdDelegate layer(journal);
    service().showAdVideo(&layer);
    // The close settles the request and drops the delegate, so the finish after it has nobody to
    // reward, even with a true flag.
    hostReportsClosed();
    hostReportsFinished(true);
    EXPECT_THAT(journal, ElementsAre("layer closed"));
}

TEST_F(VideoAdUtilTest, FinishReportedBeforeCloseRewardsOnly) {
    FakeVideoAdDelegate layer(journal);
    service().showAdVideo(&layer);
    hostReportsFinished(true);
    hostReportsClosed();
    EXPECT_THAT(journal, ElementsAre("layer rewarded"));
}

TEST_F(VideoAdUtilTest, FinishWithAFalseFlagStillRewards) {
    FakeVideoAdDelegate layer(journal);
    service().showAdVideo(&layer);
    // The arrival of the finish report earns the reward; the flag it carries does not change the
    // outcome.
    hostReportsFinished(false);
    EXPECT_THAT(journal, ElementsAre("layer rewarded"));
}

TEST_F(VideoAdUtilTest, AvailabilityReportReachesTheWaitingLayer) {
    FakeVideoAdDelegate layer(journal);
    // Waiting for availability needs registration alone, without a request for a video.
    service().setDelegate(&layer);
    JavaHost::setVideoAvailable(true);
    EXPECT_THAT(journal, IsEmpty());
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("layer available"));
    // Unlike a finish or a close, an availability report keeps the layer registered, so it can
    // still hear later ones.
    EXPECT_EQ(registered(), &layer);
}

TEST_F(VideoAdUtilTest, ReportsWithoutDelegateOnlyLogTheirNames) {
    FakeVideoAdDelegate bystander(journal);
    engine::LogCapture capture(true);
    hostReportsAvailable();
    hostReportsFinished(true);
    hostReportsClosed();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(capture.lines(), ElementsAre("reportVideoAdAvailable", "didVideoAdShowFinish",
                                             "reportVideoAdClosed"));
}

TEST_F(VideoAdUtilTest, DestroyedLayerIsNeverCalled) {
    auto layer = std::make_unique<FakeVideoAdDelegate>(journal);
    service().showAdVideo(layer.get());
    // The layer goes while its video is still showing. It must be out of the service by then, or
    // the reports pumped below would call a destroyed object.
    layer.reset();
    EXPECT_EQ(registered(), nullptr);
    JavaHost::setVideoAvailable(true);
    JavaHost::finishVideo();
    JavaHost::pump();
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(VideoAdUtilTest, LeavingLayerDoesNotUnregisterTheLayerThatAskedAfterIt) {
    auto first = std::make_unique<FakeVideoAdDelegate>(journal, "first");
    FakeVideoAdDelegate second(journal, "second");
    service().setDelegate(first.get());
    service().showAdVideo(&second);
    // The second layer's request has already replaced this one as the delegate, so its departure
    // must not clear the registration.
    first.reset();
    EXPECT_EQ(registered(), &second);
    JavaHost::finishVideo();
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("second rewarded"));
}

TEST_F(VideoAdUtilTest, RefusedVideoTellsTheRequesterAtOnce) {
    JavaHost::setVideoAvailable(false);
    // Delivers any report queued by the change before the layer exists, so that the journal holds
    // the refusal alone.
    JavaHost::pump();
    FakeVideoAdDelegate layer(journal);
    engine::LogCapture capture(true);
    // The refusal comes back twice, as the false result and as a close callback made before
    // showAdVideo returns. A requester must therefore be ready for the callback during its own
    // call.
    EXPECT_FALSE(service().showAdVideo(&layer));
    EXPECT_THAT(journal, ElementsAre("layer closed"));
    EXPECT_EQ(registered(), nullptr);
    EXPECT_TRUE(capture.contains("did not start a video"));
}

TEST_F(VideoAdUtilTest, SecondRequestWhileAVideoShowsIsRefusedAndTheFirstKeepsItsVideo) {
    FakeVideoAdDelegate first(journal, "first");
    FakeVideoAdDelegate second(journal, "second");
    EXPECT_TRUE(service().showAdVideo(&first));
    EXPECT_FALSE(service().showAdVideo(&second));
    EXPECT_THAT(journal, ElementsAre("second closed"));
    // The refused request must not cost the first layer its registration, or the reward for the
    // running video would be lost.
    EXPECT_EQ(registered(), &first);
    JavaHost::finishVideo();
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("second closed", "first rewarded"));
}

TEST_F(VideoAdUtilTest, MissingHostMethodsLogTheirPlaceAndYieldFalse) {
    FakeVideoAdDelegate layer(journal);
    // The bare host lacks showAdVideo but has an availability query that throws, so one test
    // covers a failed lookup and a Java exception.
    testjvm::runIsolated({testjvm::bareHostJar()}, [&] {
        engine::LogCapture capture(true);
        EXPECT_FALSE(service().showAdVideo(&layer));
        EXPECT_THAT(capture.lines(),
                    Contains(::testing::MatchesRegex(
                        ".*VideoAdUtil_Jni\\.cpp [0-9]+: error to get methodInfo")));
        capture.clear();
        // The bare host's availability query throws: cleared, logged, false.
        EXPECT_FALSE(service().getIsVideoAvailable());
        EXPECT_FALSE(testjvm::env()->ExceptionCheck());
        EXPECT_TRUE(capture.contains("getIsVideoAvailable: the Java method raised an exception"));
    });
    // The failed lookup counts as a refusal, so the layer was told during showAdVideo; the
    // availability query added nothing.
    EXPECT_THAT(journal, ElementsAre("layer closed"));
}

TEST_F(VideoAdUtilTest, MissingHostClassLogsAndYieldsFalse) {
    testjvm::runIsolated({}, [&] {
        engine::LogCapture capture(true);
        EXPECT_FALSE(service().getIsVideoAvailable());
        // A missing class ends in the same message as a missing method. The text before the colon
        // is left out of the match because it holds the source position.
        EXPECT_TRUE(capture.contains(": error to get methodInfo"));
    });
}

TEST(VideoAdUtilBase, DoesNothingAndAnswersNo) {
    VideoAdUtil base;
    std::vector<std::string> journal;
    FakeVideoAdDelegate layer(journal);
    EXPECT_FALSE(base.showAdVideo(&layer));
    EXPECT_FALSE(base.getIsVideoAvailable());
    // Even with a delegate set, the base class's report methods leave the journal empty. Its
    // showAdVideo also returns false without the close callback that a refusal by the Android
    // service makes.
    base.setDelegate(&layer);
    base.reportVideoAdAvailable();
    base.didVideoAdShowFinish(true);
    base.reportVideoAdClosed();
    EXPECT_THAT(journal, IsEmpty());
}

TEST(VideoAdUtilBase, DestroyingAnInstanceUnsharesOnlyItself) {
    VideoAdUtil* loadTime = VideoAdUtil::getInstance();
    ASSERT_NE(loadTime, nullptr);
    { VideoAdUtil unshared; }
    EXPECT_EQ(VideoAdUtil::getInstance(), loadTime);
    {
        VideoAdUtil temporary;
        temporary.share();
        EXPECT_EQ(VideoAdUtil::getInstance(), &temporary);
    }
    // The pointer is now null, not back at the load-time instance, so the Android instance is
    // shared again below; tests that run later dereference getInstance() without a check.
    EXPECT_EQ(VideoAdUtil::getInstance(), nullptr);
    VideoAdUtil_Android::getStaticInstance().share();
    EXPECT_EQ(VideoAdUtil::getInstance(), loadTime);
}

}  // namespace
