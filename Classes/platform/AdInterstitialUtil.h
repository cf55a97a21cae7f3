// Paces full-screen adverts: none too early after launch, none too often, and one on returning
// from a long stay in the background. Times are wall-clock seconds (engine::wallClockNow).
#pragma once

#include <cstdint>

class AdInterstitialUtil {
  public:
    static AdInterstitialUtil* getInstance();
    // Forgets the singleton (tests; the next getInstance builds a new one).
    static void destroyInstance();
    virtual ~AdInterstitialUtil();

    bool init();
    void recordLaunchTime();
    void recordLastTime();
    void recordHideTime();
    bool checkLaunchTime(int32_t now) const;
    bool checkLastTime(int32_t now) const;
    bool checkHideTime(int32_t now) const;

    // Entering a game scene from a result screen.
    bool showAdSplash();
    // Entering the title or the stage select.
    bool showAdSplashTitle();
    // Returning from the background.
    bool showAdSplashBack();

    int32_t getLaunchTime() const { return launchTime; }
    int32_t getLastTime() const { return lastTime; }
    int32_t getHideTime() const { return hideTime; }
    int32_t getGameCount() const { return gameCount; }
    int32_t getLaunchWait() const { return launchWait; }
    int32_t getInterval() const { return interval; }

    static constexpr int32_t kDefaultLaunchWait = 30;
    static constexpr int32_t kDefaultInterval = 60;
    static constexpr double kBackFromBackgroundWait = 180.0;
    // From this launch count on, adverts may come at once and twice as often.
    static constexpr int kFrequentLaunchCountAbove = 9;
    static constexpr int32_t kRefusedGameEntriesBeforeShowing = 2;

  private:
    AdInterstitialUtil() = default;
    void show();

    int32_t launchTime = 0;
    int32_t lastTime = 0;
    int32_t hideTime = 0;
    int32_t gameCount = 0;
    int32_t launchWait = kDefaultLaunchWait;
    int32_t interval = kDefaultInterval;
};
