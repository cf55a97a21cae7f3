package jp.kirune.Twinestep;

/** A video host without showAdVideo, whose availability query throws. */
public final class VideoAdActivity {
    private VideoAdActivity() {}

    public static boolean getIsVideoAvailable() {
        throw new IllegalStateException("no video service on this host");
    }
}
