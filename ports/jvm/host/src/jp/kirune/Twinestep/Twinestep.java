package jp.kirune.Twinestep;

/**
 * The app's main Java class as the native library sees it on the desktop. Nothing is shared,
 * reviewed, shown or tracked: each call is printed as one line on standard output.
 */
public final class Twinestep {
    private Twinestep() {}

    public static void launchTwitter(String text) {
        DesktopHost.received("launchTwitter(" + DesktopHost.quote(text) + ")");
    }

    public static void launchReview() {
        DesktopHost.received("launchReview()");
    }

    public static boolean getCanAdRectSplashShow() {
        DesktopHost.received("getCanAdRectSplashShow()");
        return DesktopHost.canAdRectSplashShow();
    }

    public static void showIconAd(int placement) {
        DesktopHost.received("showIconAd(" + placement + ")");
    }

    public static void showAdSplash(int kind) {
        DesktopHost.received("showAdSplash(" + kind + ")");
    }

    public static void showAllLeaderBoard() {
        DesktopHost.received("showAllLeaderBoard()");
    }

    public static void showLeaderBoard(int board) {
        DesktopHost.received("showLeaderBoard(" + board + ")");
    }

    public static void reportScore(int value, int board) {
        DesktopHost.received("reportScore(" + value + ", " + board + ")");
    }

    public static void reportAchievementWithIndex(int kind, int value) {
        DesktopHost.received("reportAchievementWithIndex(" + kind + ", " + value + ")");
    }

    public static void sendStartTracking(int stageId) {
        DesktopHost.received("sendStartTracking(" + stageId + ")");
    }
}
