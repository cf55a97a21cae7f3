package jp.kirune.Twinestep;

/**
 * Rewarded videos on the desktop: a simulated video whose availability, length and outcome are
 * set through {@link DesktopHost}. Its reports reach the native library through the natives
 * below, delivered only by {@link DesktopHost#pump()} on the engine's thread.
 */
public final class VideoAdActivity {
    private VideoAdActivity() {}

    public static boolean showAdVideo() {
        DesktopHost.received("showAdVideo()");
        return DesktopHost.startVideo();
    }

    public static boolean getIsVideoAvailable() {
        DesktopHost.received("getIsVideoAvailable()");
        return DesktopHost.isVideoAvailable();
    }

    public static native void reportVideoAdAvailable();

    public static native void didVideoAdShowFinish(boolean finished);

    public static native void reportVideoAdClosed();
}
