package jp.kirune.Twinestep;

/** A leaderboard host without getRank, whose availability query throws. */
public final class RankingActivity {
    private RankingActivity() {}

    public static boolean getIsRankingAvailable() {
        throw new IllegalStateException("no leaderboard service on this host");
    }
}
