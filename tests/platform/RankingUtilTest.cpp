/*
 * Checks the ranking service in both directions against a live JVM: questions go from the shared
 * RankingUtil to the Java host, and the host's availability report comes back through a native to
 * the registered delegate. The last test uses plain RankingUtil objects to show how sharing and
 * destruction move the instance pointer, which it restores at its end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ranking/RankingDelegate.h"
#include "Ranking/RankingUtil.h"
#include "Ranking/RankingUtil_Android.h"
#include "engine/Log.h"
#include "ports/jvm/JavaHost.h"
#include "support/TestJvm.h"

namespace {

using desktop::JavaHost;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes the callback into a journal it does not own, so the journal must outlive it.
class FakeRankingDelegate : public RankingDelegate {
  public:
    explicit FakeRankingDelegate(std::vector<std::string>& journal) : journal_(journal) {}
    ~FakeRankingDelegate() {
        // Keeps the service from holding a dangling pointer. Passing this lets the service leave a
        // different registered delegate in place, and the test for null covers the time when no
        // instance is shared.
        if (RankingUtil* service = RankingUtil::getInstance()) service->forgetDelegate(this);
    }
    void onReportRankingAvailable() override { journal_.push_back("ranking available"); }

  private:
    std::vector<std::string>& journal_;
};

// Enters C++ through the JNI native at once, with no pump needed.
void hostReportsRankingAvailable() {
    testjvm::callStaticVoid("jp/kirune/Twinestep/RankingActivity", "reportRankingAvailable", "()V");
}

class RankingUtilTest : public HostTest {
  protected:
    RankingUtil& service() { return *RankingUtil::getInstance(); }
    std::vector<std::string> journal;
};

TEST_F(RankingUtilTest, SharedInstanceIsTheLoadTimeAndroidOne) {
    EXPECT_EQ(RankingUtil::getInstance(), &RankingUtil_Android::getStaticInstance());
}

TEST_F(RankingUtilTest, AvailabilityAndRankAreTheHosts) {
    JavaHost::setRankingAvailable(true);
    JavaHost::setRank(12);
    JavaHost::takeCalls();
    EXPECT_TRUE(service().getIsRankingAvailable());
    EXPECT_EQ(service().getRank(2), 12);
    EXPECT_THAT(JavaHost::takeCalls(),
                ElementsAre("host: getIsRankingAvailable()", "host: getRank(2)"));
    JavaHost::setRankingAvailable(false);
    EXPECT_FALSE(service().getIsRankingAvailable());
}

TEST_F(RankingUtilTest, AvailabilityReportReachesTheDelegateThroughThePump) {
    FakeRankingDelegate delegate(journal);
    service().setDelegate(&delegate);
    JavaHost::setRankingAvailable(true);
    // The host has just queued its report; pump delivers it.
    EXPECT_THAT(journal, IsEmpty());
    JavaHost::pump();
    EXPECT_THAT(journal, ElementsAre("ranking available"));
}

TEST_F(RankingUtilTest, ReportWithoutDelegateOnlyLogsItsName) {
    // Not passed to setDelegate, so its silence shows that construction alone does not register a
    // delegate.
    FakeRankingDelegate bystander(journal);
    engine::LogCapture capture(true);
    hostReportsRankingAvailable();
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(capture.lines(), ElementsAre("reportRankingAvailable"));
}

TEST_F(RankingUtilTest, DestroyedDelegateIsForgottenButAnotherOneStays) {
    auto leaving = std::make_unique<FakeRankingDelegate>(journal);
    service().setDelegate(leaving.get());
    leaving.reset();
    hostReportsRankingAvailable();
    EXPECT_THAT(journal, IsEmpty());

    FakeRankingDelegate current(journal);
    auto other = std::make_unique<FakeRankingDelegate>(journal);
    service().setDelegate(&current);
    // This delegate was not registered, so its destructor must leave current in place.
    other.reset();
    hostReportsRankingAvailable();
    EXPECT_THAT(journal, ElementsAre("ranking available"));
}

TEST_F(RankingUtilTest, MissingRankMethodLogsItsPlaceAndYieldsMinusOne) {
    // Two failures differ here: getRank is missing from the bare host, while getIsRankingAvailable
    // exists and throws.
    testjvm::runIsolated({testjvm::bareHostJar()}, [&] {
        engine::LogCapture capture(true);
        EXPECT_EQ(service().getRank(0), -1);
        EXPECT_THAT(capture.lines(),
                    ::testing::Contains(::testing::MatchesRegex(
                        ".*RankingUtil_Jni\\.cpp [0-9]+: error to get methodInfo")));
        capture.clear();
        EXPECT_FALSE(service().getIsRankingAvailable());
        EXPECT_FALSE(testjvm::env()->ExceptionCheck());
        EXPECT_TRUE(capture.contains("getIsRankingAvailable: the Java method raised an exception"));
    });
}

TEST(RankingUtilBase, AnswersNoAndUnsharesOnlyItself) {
    RankingUtil* loadTime = RankingUtil::getInstance();
    ASSERT_NE(loadTime, nullptr);
    {
        RankingUtil unshared;
        EXPECT_FALSE(unshared.getIsRankingAvailable());
        EXPECT_EQ(unshared.getRank(1), -1);
    }
    EXPECT_EQ(RankingUtil::getInstance(), loadTime);
    {
        RankingUtil temporary;
        temporary.share();
        EXPECT_EQ(RankingUtil::getInstance(), &temporary);
    }
    // Destroying the shared instance leaves null instead of bringing back the one before it, so
    // the Android instance must be shared again for later tests.
    EXPECT_EQ(RankingUtil::getInstance(), nullptr);
    RankingUtil_Android::getStaticInstance().share();
    EXPECT_EQ(RankingUtil::getInstance(), loadTime);
}

}  // namespace
