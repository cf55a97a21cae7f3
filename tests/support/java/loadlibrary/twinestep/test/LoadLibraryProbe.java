package twinestep.test;

import jp.kirune.Twinestep.RankingActivity;
import jp.kirune.Twinestep.VideoAdActivity;

/**
 * Loads the native library the way the app does and calls each native of the host classes once:
 * a native the library does not export by its JNI name throws UnsatisfiedLinkError here.
 */
public final class LoadLibraryProbe {
    private LoadLibraryProbe() {}

    public static void main(String[] args) {
        System.loadLibrary("twinestep");
        System.out.println("probe: loaded");
        VideoAdActivity.reportVideoAdAvailable();
        VideoAdActivity.didVideoAdShowFinish(true);
        VideoAdActivity.reportVideoAdClosed();
        RankingActivity.reportRankingAvailable();
        System.out.println("probe: every native ran");
    }
}
