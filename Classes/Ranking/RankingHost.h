// The leaderboard service's seam with the app's host, in plain C: the calls the service makes and
// the host's report coming back. No JNI types, so every port includes it: the phone answers the
// calls over JNI (Ranking/RankingUtil_Jni), the browser through the page's host script. Engine
// thread only.
#pragma once

extern "C" {

// The host's "getIsRankingAvailable". False when the host cannot be reached.
bool getIsRankingAvailableJNI();
// The host's "getRank" for `board`. -1 when the host cannot be reached.
int getRankJNI(int board);

// The host's report: writes "reportRankingAvailable" to the log and passes the report to the
// instance built at load time.
void hostReportedRankingAvailable();
}
