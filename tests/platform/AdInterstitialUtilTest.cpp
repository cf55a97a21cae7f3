/*
 * Checks when AdInterstitialUtil agrees to show an interstitial, by moving a simulated clock and
 * comparing the answer with the call that reached the Java host. launch() starts each test: it
 * stores the launch count, sets the clock and records the launch time. After that a test only
 * changes `now` and asks again. The state of the util carries over from one question to the next,
 * so the order of the steps within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/Clock.h"
#include "engine/store/SettingsStore.h"
#include "platform/AdInterstitialUtil.h"
#include "ports/jvm/JavaHost.h"
#include "progress/PrivateUserDefault.h"
#include "support/ScratchDir.h"
#include "support/TestJvm.h"

namespace {

using desktop::JavaHost;

// In seconds, and so far from 0 that the interval since a last time of 0 has long passed.
constexpr std::time_t kLaunch = 1'800'000'000;

// The pacing on a fixed clock, a fresh store with a given launch count, and the real host
// recording what it was asked to show.
class AdInterstitialUtilTest : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_FALSE(dataDir.empty());
        engine::SettingsStore::setDataDir(dataDir);
        // The lambda reads `now` on each call, so a test moves the clock by assigning to it.
        engine::setWallClock([this] { return now; });
        AdInterstitialUtil::destroyInstance();
    }
    void TearDown() override {
        AdInterstitialUtil::destroyInstance();
        // The clock's lambda holds `this`, so it has to go before the fixture does.
        engine::setWallClock(nullptr);
        engine::SettingsStore::setDataDir("");
        HostTest::TearDown();
    }
    AdInterstitialUtil* launch(int launchCount) {
        PrivateUserDefault::setLaunchCount(launchCount);
        now = kLaunch;
        AdInterstitialUtil* util = AdInterstitialUtil::getInstance();
        util->recordLaunchTime();
        // Drops what the host recorded up to here, so that hostShowed() sees only calls made after
        // the launch.
        JavaHost::takeCalls();
        return util;
    }
    // Whether the last check asked the host for an interstitial.
    bool hostShowed() {
        // Taking the calls also empties the record: a second question without a new advert in
        // between answers false.
        auto calls = JavaHost::takeCalls();
        return !calls.empty() && calls.back() == "host: showAdSplash(1)";
    }

    testsupport::ScratchDir scratch_;
    // Initialised from scratch_, so it must stay declared after it.
    const std::string dataDir = scratch_.path();
    std::time_t now = kLaunch;
};

TEST_F(AdInterstitialUtilTest, FirstLaunchWaitsThirtySecondsThenKeepsTheInterval) {
    AdInterstitialUtil* util = launch(1);
    EXPECT_EQ(util->getLaunchWait(), 30);
    EXPECT_EQ(util->getInterval(), 60);
    struct Step {
        std::time_t at;
        bool shows;
    };
    // The steps build on each other: the advert at +31 starts the interval, so +90 (59 seconds
    // later) is refused and +91 (exactly 60) passes.
    for (Step s : {Step{kLaunch + 29, false}, Step{kLaunch + 31, true},
                   Step{kLaunch + 31 + 59, false}, Step{kLaunch + 31 + 60, true}}) {
        now = s.at;
        EXPECT_EQ(util->showAdSplashTitle(), s.shows) << "at +" << (s.at - kLaunch);
        EXPECT_EQ(hostShowed(), s.shows);
    }
}

TEST_F(AdInterstitialUtilTest, FromTheTenthLaunchAdvertsComeAtOnceAndTwiceAsOften) {
    AdInterstitialUtil* util = launch(10);
    EXPECT_EQ(util->getLaunchWait(), 0);
    EXPECT_EQ(util->getInterval(), 30);
    EXPECT_TRUE(util->showAdSplashTitle());
    // The interval is 30 here: 29 seconds after the first advert is too early, one more second is
    // enough.
    now += 29;
    EXPECT_FALSE(util->showAdSplashTitle());
    now += 1;
    EXPECT_TRUE(util->showAdSplashTitle());
}

// The other side of the limit tested above: with 9 launches the wait is still 30 seconds, and the
// clock stands at 0 seconds after launch.
TEST_F(AdInterstitialUtilTest, NinthLaunchStillWaits) {
    AdInterstitialUtil* util = launch(9);
    EXPECT_EQ(util->getLaunchWait(), 30);
    EXPECT_FALSE(util->showAdSplashTitle());
}

TEST_F(AdInterstitialUtilTest, GameEntriesWithinTheIntervalShowOnTheThird) {
    AdInterstitialUtil* util = launch(1);
    now = kLaunch + 10;
    EXPECT_FALSE(util->showAdSplash()) << "before the launch wait";
    EXPECT_EQ(util->getGameCount(), 0) << "the counter is not touched then";
    now = kLaunch + 40;
    EXPECT_TRUE(util->showAdSplash()) << "the interval passes against a last time of 0";
    EXPECT_EQ(util->getGameCount(), 0);
    // From here the interval blocks: two entries are refused and counted, and the third shows an
    // advert and sets the count back to 0.
    now += 5;
    EXPECT_FALSE(util->showAdSplash());
    EXPECT_EQ(util->getGameCount(), 1);
    EXPECT_FALSE(util->showAdSplash());
    EXPECT_EQ(util->getGameCount(), 2);
    EXPECT_TRUE(util->showAdSplash());
    EXPECT_TRUE(hostShowed());
    EXPECT_EQ(util->getGameCount(), 0);
}

TEST_F(AdInterstitialUtilTest, AnEntryPassingTheIntervalClearsTheRefusedCount) {
    AdInterstitialUtil* util = launch(1);
    now = kLaunch + 40;
    ASSERT_TRUE(util->showAdSplash());
    now += 5;
    ASSERT_FALSE(util->showAdSplash());
    ASSERT_FALSE(util->showAdSplash());
    ASSERT_EQ(util->getGameCount(), 2);
    // Now 65 seconds after the last advert, so the interval decides. Had the count stayed at 2,
    // the entry 5 seconds later would show as the third.
    now += 60;
    EXPECT_TRUE(util->showAdSplash()) << "by the interval";
    EXPECT_TRUE(hostShowed());
    EXPECT_EQ(util->getGameCount(), 0);
    now += 5;
    EXPECT_FALSE(util->showAdSplash()) << "two refusals again before the next one";
    EXPECT_FALSE(util->showAdSplash());
    EXPECT_FALSE(hostShowed());
}

TEST_F(AdInterstitialUtilTest, BackFromTheBackgroundAfterThreeMinutesIgnoresWaitAndInterval) {
    AdInterstitialUtil* util = launch(1);
    now = kLaunch + 5;
    util->recordHideTime();
    // Hidden at +5: 179 seconds away is refused, 180 is enough.
    now += 179;
    EXPECT_FALSE(util->showAdSplashBack());
    now += 1;
    EXPECT_TRUE(util->showAdSplashBack());
    EXPECT_TRUE(hostShowed());
    // It restarted the interval for the other occasions.
    EXPECT_FALSE(util->showAdSplashTitle());
    // Right after another one, the background check still passes.
    util->recordHideTime();
    // Counted from the new hide time, recorded at +185, so the check passes at +365.
    now += 180;
    EXPECT_TRUE(util->showAdSplashBack());
}

}  // namespace
