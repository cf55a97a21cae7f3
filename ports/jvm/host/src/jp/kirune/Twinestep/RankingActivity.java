package jp.kirune.Twinestep;

/**
 * The leaderboard service on the desktop: available or not, and a fixed rank, as set through
 * {@link DesktopHost}. Its report reaches the native library only through
 * {@link DesktopHost#pump()}.
 */
public final class RankingActivity {
    private RankingActivity() {}

    public static boolean getIsRankingAvailable() {
        DesktopHost.received("getIsRankingAvailable()");
        return DesktopHost.isRankingAvailable();
    }

    public static int getRank(int board) {
        DesktopHost.received("getRank(" + board + ")");
        return DesktopHost.rank();
    }

    public static native void reportRankingAvailable();
}
