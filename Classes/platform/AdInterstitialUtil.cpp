/*
 * Decides whether a full-screen advert is due by comparing the current second with the recorded
 * launch, last advert and background times. Each entry point reads the clock once and runs its own
 * mix of checks. When an advert is due, show() asks the platform for it and restarts both the
 * interval and the count of refused entries, so an advert from one entry point delays the others
 * that check the interval.
 */
#include "platform/AdInterstitialUtil.h"

#include "engine/Clock.h"
#include "engine/ProcessServices.h"
#include "platform/NativeInterface.h"
#include "progress/PrivateUserDefault.h"

namespace {
AdInterstitialUtil* instance = nullptr;
constexpr int kInterstitialKind = 1;

int32_t now32() {
    return static_cast<int32_t>(engine::wallClockNow());
}
}  // namespace

AdInterstitialUtil* AdInterstitialUtil::getInstance() {
    if (!instance) {
        auto* util = new AdInterstitialUtil();
        // init publishes the new object in instance itself, so nothing is assigned here.
        util->init();
    }
    return instance;
}

void AdInterstitialUtil::destroyInstance() {
    delete instance;
    instance = nullptr;
}

AdInterstitialUtil::~AdInterstitialUtil() {
    if (instance == this) instance = nullptr;
}

bool AdInterstitialUtil::init() {
    instance = this;
    engine::addServiceReset(&AdInterstitialUtil::destroyInstance);
    lastTime = 0;
    hideTime = 0;
    gameCount = 0;
    launchWait = kDefaultLaunchWait;
    interval = kDefaultInterval;
    if (PrivateUserDefault::getLaunchCount() > kFrequentLaunchCountAbove) {
        // From the tenth launch the wait is 0 and the interval drops from 60 to 30 s.
        launchWait = 0;
        interval /= 2;
    }
    return true;
}

void AdInterstitialUtil::recordLaunchTime() {
    launchTime = now32();
    hideTime = launchTime;
}

void AdInterstitialUtil::recordLastTime() {
    lastTime = now32();
    gameCount = 0;
}

void AdInterstitialUtil::recordHideTime() {
    hideTime = now32();
}

bool AdInterstitialUtil::checkLaunchTime(int32_t now) const {
    // Widened to 64 bits so that the subtraction cannot overflow.
    return static_cast<int64_t>(now) - launchTime >= launchWait;
}

bool AdInterstitialUtil::checkLastTime(int32_t now) const {
    return static_cast<int64_t>(now) - lastTime >= interval;
}

bool AdInterstitialUtil::checkHideTime(int32_t now) const {
    return static_cast<double>(now) - static_cast<double>(hideTime) >= kBackFromBackgroundWait;
}

void AdInterstitialUtil::show() {
    PlatformExt::NativeInterface::showAdSplash(kInterstitialKind);
    recordLastTime();
}

bool AdInterstitialUtil::showAdSplash() {
    int32_t now = now32();
    if (!checkLaunchTime(now)) return false;
    bool due = checkLastTime(now);
    // Counts only entries refused for the interval, not those within the launch wait. The counts 1
    // and 2 are refused, and 3 shows the advert early.
    if (!due) due = ++gameCount > kRefusedGameEntriesBeforeShowing;
    if (due) show();
    return due;
}

bool AdInterstitialUtil::showAdSplashTitle() {
    int32_t now = now32();
    bool due = checkLaunchTime(now) && checkLastTime(now);
    if (due) show();
    return due;
}

bool AdInterstitialUtil::showAdSplashBack() {
    // Only the time away counts here: 180 s or more is enough, whatever the launch wait or the
    // interval say.
    bool due = checkHideTime(now32());
    if (due) show();
    return due;
}
