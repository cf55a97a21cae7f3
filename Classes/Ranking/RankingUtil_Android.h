// The leaderboard service over the Java host class "jp/kirune/Twinestep/RankingActivity". One
// instance is built when the library is loaded, shares itself and is never destroyed; the host's
// native call-back reaches it. It holds one delegate, not owned. Engine thread only.
#pragma once

#include "Ranking/RankingUtil.h"

class RankingUtil_Android : public RankingUtil {
  public:
    RankingUtil_Android();

    void setDelegate(RankingDelegate* delegate) override;
    void destroyDelegate() override;
    bool getIsRankingAvailable() override;
    void reportRankingAvailable() override;
    int getRank(int board) override;
    void forgetDelegate(RankingDelegate* leaving) override;

    RankingDelegate* getDelegate() const { return delegate; }

    // The instance built at load time, which the native call-back uses.
    static RankingUtil_Android& getStaticInstance();

  private:
    RankingDelegate* delegate = nullptr;
};
