/*
 * Neutral answers for a host without a leaderboard: not available, rank -1, and delegates ignored.
 */
#include "Ranking/RankingUtil.h"

RankingUtil* RankingUtil::sharedInstance = nullptr;

RankingUtil::~RankingUtil() {
    // The check keeps an old instance's destruction from clearing a newer one that has since
    // called share().
    if (sharedInstance == this) sharedInstance = nullptr;
}

void RankingUtil::setDelegate(RankingDelegate*) {}

void RankingUtil::destroyDelegate() {}

bool RankingUtil::getIsRankingAvailable() {
    return false;
}

void RankingUtil::reportRankingAvailable() {}

int RankingUtil::getRank(int) {
    return -1;
}

void RankingUtil::forgetDelegate(RankingDelegate*) {}

void RankingUtil::share() {
    sharedInstance = this;
}
