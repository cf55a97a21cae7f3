/*
 * Joins the game's native interface to the page's TwinestepHost object in both directions. The
 * game's calls go straight to the page, some returning an answer. News from the page waits there
 * as numbered reports until pumpWebHost collects it and calls the matching handler, so handlers
 * run inside the pump.
 */
#include "ports/web/WebHostBridge.h"

#include <emscripten.h>

#include "Ranking/RankingHost.h"
#include "VideoAd/VideoAdHost.h"
#include "engine/Log.h"
#include "platform/NativeInterface.h"

namespace {

// Report codes of shell/host.js.
enum HostReport {
    // Also what ends the loop in pumpWebHost, so no real report may use 0.
    kNone = 0,
    kVideoAvailable = 1,
    kVideoWatched = 2,
    kVideoClosed = 3,
    kRankingAvailable = 4
};

}  // namespace

extern "C" {

void launchTwitterJNI(const char* text) {
    // UTF8ToString turns a null pointer into an empty string, so without this check the page would
    // be asked to share empty text.
    if (!text) {
        engine::androidLog(engine::kAndroidLogDebug, "NativeInterface",
                           "launchTwitter: no share text given; nothing is shared");
        return;
    }
    EM_ASM({ TwinestepHost.launchTwitter(UTF8ToString($0)); }, text);
}

void launchReviewJNI() {
    EM_ASM({ TwinestepHost.launchReview(); });
}

bool getCanAdRectSplashShowJNI() {
    // The script hands back an integer, so the page's truthy or falsy answer is made 1 or 0 first.
    return EM_ASM_INT({ return TwinestepHost.getCanAdRectSplashShow() ? 1 : 0; }) != 0;
}

void showIconAdJNI(int placement) {
    EM_ASM({ TwinestepHost.showIconAd($0); }, placement);
}

void showAdSplashJNI(int kind) {
    EM_ASM({ TwinestepHost.showAdSplash($0); }, kind);
}

void rankingAllLeaderBoardJNI() {
    EM_ASM({ TwinestepHost.showAllLeaderBoard(); });
}

void rankingLeaderBoardJNI(int board) {
    EM_ASM({ TwinestepHost.showLeaderBoard($0); }, board);
}

void rankingReportScoreJNI(int value, int board) {
    EM_ASM({ TwinestepHost.reportScore($0, $1); }, value, board);
}

void rankingReportAchievementWithIndexJNI(int kind, int value) {
    EM_ASM({ TwinestepHost.reportAchievementWithIndex($0, $1); }, kind, value);
}

void sendStartTrackingJNI(int stageId) {
    EM_ASM({ TwinestepHost.sendStartTracking($0); }, stageId);
}

bool showAdVideoJNI() {
    return EM_ASM_INT({ return TwinestepHost.showAdVideo() ? 1 : 0; }) != 0;
}

bool getIsVideoAvailableJNI() {
    return EM_ASM_INT({ return TwinestepHost.getIsVideoAvailable() ? 1 : 0; }) != 0;
}

bool getIsRankingAvailableJNI() {
    return EM_ASM_INT({ return TwinestepHost.getIsRankingAvailable() ? 1 : 0; }) != 0;
}

int getRankJNI(int board) {
    // The "| 0" forces an integer: undefined or null from the page becomes 0.
    return EM_ASM_INT({ return TwinestepHost.getRank($0) | 0; }, board);
}

}  // extern "C"

namespace web {

// Must be called repeatedly for reports to arrive. The page's host advances first, so reports it
// raises in that step can be delivered in the same call; then the queue is drained until it
// answers kNone.
void pumpWebHost() {
    EM_ASM({ TwinestepHost.advance(); });
    for (;;) {
        switch (EM_ASM_INT({ return TwinestepHost.nextReport(); })) {
            case kNone:
                return;
            case kVideoAvailable:
                hostReportedVideoAdAvailable();
                break;
            case kVideoWatched:
                hostReportedVideoAdShowFinish(true);
                break;
            case kVideoClosed:
                hostReportedVideoAdClosed();
                break;
            case kRankingAvailable:
                hostReportedRankingAvailable();
                break;
            default:
                // An unknown code is logged and the loop goes on, so the reports behind it still
                // get through.
                engine::log("web host: an unknown report was ignored");
                break;
        }
    }
}

}  // namespace web
