// The leaderboard-availability service: answers whether the host's leaderboard service is up and
// the player's rank, and passes the host's availability report to one delegate. This base does
// nothing; the platform subclass talks to the host. The shared instance is built when the
// library is loaded.
#pragma once

class RankingDelegate;

class RankingUtil {
  public:
    RankingUtil() = default;
    RankingUtil(const RankingUtil&) = delete;
    RankingUtil& operator=(const RankingUtil&) = delete;
    // Stops being the shared instance if it is it; another shared instance stays shared.
    virtual ~RankingUtil();

    virtual void setDelegate(RankingDelegate* delegate);
    virtual void destroyDelegate();
    virtual bool getIsRankingAvailable();
    // The host's report, passed on to the delegate if one is registered.
    virtual void reportRankingAvailable();
    // The player's rank on `board`; -1 when unknown.
    virtual int getRank(int board);
    // Forgets `leaving` only if it is still the registered delegate.
    virtual void forgetDelegate(RankingDelegate* leaving);

    // The shared instance; null only if no instance is shared.
    static RankingUtil* getInstance();
    // Makes this object the shared instance.
    void share();

  private:
    static RankingUtil* sharedInstance;
};
