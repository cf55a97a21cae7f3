// What the leaderboard service reports to whoever registered with it.
#pragma once

class RankingDelegate {
  public:
    // The host reports that the leaderboard service has become available.
    virtual void onReportRankingAvailable() = 0;

  protected:
    // Not virtual: nobody deletes an implementer through this interface.
    ~RankingDelegate() = default;
};
