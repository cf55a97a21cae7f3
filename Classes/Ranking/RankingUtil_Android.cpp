#include "Ranking/RankingUtil_Android.h"

#include "Ranking/RankingDelegate.h"
#include "Ranking/RankingHost.h"
#include "engine/Log.h"

namespace {

// Never destroyed: the host may still report while the process ends.
RankingUtil_Android& buildStaticInstance() {
    static RankingUtil_Android* const instance = new RankingUtil_Android();
    return *instance;
}

// Built while the library is loaded.
[[maybe_unused]] RankingUtil_Android& loadTimeInstance = buildStaticInstance();

}  // namespace

RankingUtil_Android& RankingUtil_Android::getStaticInstance() {
    return buildStaticInstance();
}

// Defined beside the load-time instance so that every user of the service links that instance in
// and finds it built, whatever the order in which the library's objects are initialised.
RankingUtil* RankingUtil::getInstance() {
    buildStaticInstance();
    return sharedInstance;
}

RankingUtil_Android::RankingUtil_Android() {
    share();
}

void RankingUtil_Android::setDelegate(RankingDelegate* newDelegate) {
    delegate = newDelegate;
}

void RankingUtil_Android::destroyDelegate() {
    delegate = nullptr;
}

bool RankingUtil_Android::getIsRankingAvailable() {
    return getIsRankingAvailableJNI();
}

void RankingUtil_Android::reportRankingAvailable() {
    if (delegate) delegate->onReportRankingAvailable();
}

int RankingUtil_Android::getRank(int board) {
    return getRankJNI(board);
}

void RankingUtil_Android::forgetDelegate(RankingDelegate* leaving) {
    if (leaving && delegate == leaving) delegate = nullptr;
}

extern "C" void hostReportedRankingAvailable() {
    engine::log("reportRankingAvailable");
    RankingUtil_Android::getStaticInstance().reportRankingAvailable();
}
