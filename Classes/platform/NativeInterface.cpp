/*
 * Gives the game a C++ facade whose methods, apart from one constant answer, pass their arguments
 * unchanged to a C-linkage function, so no JNI type is needed here.
 */
#include "platform/NativeInterface.h"

namespace PlatformExt {

void NativeInterface::launchTwitter(const char* text) {
    launchTwitterJNI(text);
}

void NativeInterface::launchReview() {
    launchReviewJNI();
}

bool NativeInterface::getNeedToDisplayAd() {
    return true;
}

bool NativeInterface::getCanAdRectSplashShow() {
    return getCanAdRectSplashShowJNI();
}

void NativeInterface::showIconAd(int placement) {
    showIconAdJNI(placement);
}

void NativeInterface::showAdSplash(int kind) {
    showAdSplashJNI(kind);
}

void NativeInterface::leaderBoard() {
    rankingAllLeaderBoardJNI();
}

void NativeInterface::leaderBoardAndroid(int board) {
    rankingLeaderBoardJNI(board);
}

// Both arguments are plain ints, so the compiler cannot notice a swap: the value comes first, the
// board second.
void NativeInterface::reportScoreAndroid(int value, int board) {
    rankingReportScoreJNI(value, board);
}

void NativeInterface::reportAchievementAndroid(int kind, int value) {
    rankingReportAchievementWithIndexJNI(kind, value);
}

void NativeInterface::sendStartTracking(int stageId) {
    sendStartTrackingJNI(stageId);
}

}  // namespace PlatformExt
