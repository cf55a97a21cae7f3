// The game's one door to the app's Java side ("jp/kirune/Twinestep/Twinestep"): sharing, review,
// icon and interstitial adverts, leaderboards, achievements and tracking. Each operation forwards
// to one C-linkage function that looks the Java static method up anew, calls it and releases its
// local references; nothing is cached between calls. A failed lookup is written to the Android
// log with the tag "NativeInterface" and the call does nothing (Boolean queries yield false).
// Call on the engine's thread.
#pragma once

namespace PlatformExt {

class NativeInterface {
  public:
    // Shares `text` (UTF-8) on Twitter. A null text is refused with a log line.
    static void launchTwitter(const char* text);
    static void launchReview();
    // Always true on this platform, without asking Java.
    static bool getNeedToDisplayAd();
    // Whether the host can show its rectangle advert now.
    static bool getCanAdRectSplashShow();
    // Placement codes: 0 hide, 1 title, 2 result, 3 pause, 4 prompt splash.
    static void showIconAd(int placement);
    static void showAdSplash(int kind);
    // Every leaderboard.
    static void leaderBoard();
    static void leaderBoardAndroid(int board);
    static void reportScoreAndroid(int value, int board);
    static void reportAchievementAndroid(int kind, int value);
    // A stage id when a stage starts; 99999 when the tutorial starts.
    static void sendStartTracking(int stageId);
};

}  // namespace PlatformExt

// One function per Java static method, with the arguments in the facade's order.
extern "C" {
void launchTwitterJNI(const char* text);
void launchReviewJNI();
bool getCanAdRectSplashShowJNI();
void showIconAdJNI(int placement);
void showAdSplashJNI(int kind);
void rankingAllLeaderBoardJNI();
void rankingLeaderBoardJNI(int board);
void rankingReportScoreJNI(int value, int board);
void rankingReportAchievementWithIndexJNI(int kind, int value);
void sendStartTrackingJNI(int stageId);
}
