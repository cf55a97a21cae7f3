package jp.kirune.Twinestep;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * State and controls of the desktop Java host.
 *
 * <p>Every call the host receives is printed on standard output as one line
 * {@code host: NAME(ARGS)}, strings quoted. The host never calls the native library on its own:
 * its reports are queued and {@link #pump()}, called once a frame on the engine's thread,
 * delivers them. A shown video lasts a set number of pumps and then ends watched to its end
 * ({@code didVideoAdShowFinish(true)}, then {@code reportVideoAdClosed()}) or closed early
 * ({@code reportVideoAdClosed()} alone); {@link #finishVideo()} and {@link #closeVideo()} end it
 * at once. A length of 0 pumps leaves the video playing until one of them is called.
 *
 * <p>Start-up settings, as system properties: {@code twinestep.video.available} (true),
 * {@code twinestep.video.length} (pumps, 120), {@code twinestep.video.watched} (true: a video
 * that runs its length is watched to its end), {@code twinestep.ranking.available} (false),
 * {@code twinestep.ranking.rank} (-1), {@code twinestep.adrect.available} (false),
 * {@code twinestep.host.record} (false: keep the printed lines for {@link #takeCalls()}).
 */
public final class DesktopHost {
    private enum Report {
        VIDEO_AVAILABLE("reportVideoAdAvailable()"),
        VIDEO_WATCHED("didVideoAdShowFinish(true)"),
        VIDEO_CLOSED("reportVideoAdClosed()"),
        RANKING_AVAILABLE("reportRankingAvailable()");

        final String call;

        Report(String call) {
            this.call = call;
        }
    }

    private static final PrintStream out =
            new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
    private static final ArrayDeque<Report> pending = new ArrayDeque<>();
    private static final List<String> recorded = new ArrayList<>();

    private static boolean videoAvailable;
    private static int videoLength;
    private static boolean videoWatchedToEnd;
    private static boolean rankingAvailable;
    private static int rank;
    private static boolean adRectSplashShows;
    private static boolean recording;
    private static boolean videoShowing;
    private static int videoPumpsLeft;

    static {
        applyStartSettings();
    }

    private DesktopHost() {}

    /** Delivers the queued reports to the native library; call once a frame. */
    public static void pump() {
        advanceVideo();
        for (Report report = nextReport(); report != null; report = nextReport()) {
            deliver(report);
        }
    }

    /** Script {@code video available} / {@code video unavailable}. Available also reports it. */
    public static synchronized void setVideoAvailable(boolean available) {
        control("setVideoAvailable(" + available + ")");
        videoAvailable = available;
        if (available) pending.add(Report.VIDEO_AVAILABLE);
    }

    /** Script {@code video finish}: the showing video ends watched to its end. */
    public static synchronized void finishVideo() {
        control("finishVideo()");
        endVideo(true);
    }

    /** Script {@code video close}: the showing video is closed before its end. */
    public static synchronized void closeVideo() {
        control("closeVideo()");
        endVideo(false);
    }

    /** How many pumps a shown video lasts; 0 keeps it until finishVideo or closeVideo. */
    public static synchronized void setVideoLength(int pumps) {
        control("setVideoLength(" + pumps + ")");
        videoLength = Math.max(0, pumps);
    }

    /** How a video that runs its whole length ends: watched to its end, or closed early. */
    public static synchronized void setVideoWatchedToEnd(boolean watched) {
        control("setVideoWatchedToEnd(" + watched + ")");
        videoWatchedToEnd = watched;
    }

    /** Script {@code ranking available}. Available also reports it. */
    public static synchronized void setRankingAvailable(boolean available) {
        control("setRankingAvailable(" + available + ")");
        rankingAvailable = available;
        if (available) pending.add(Report.RANKING_AVAILABLE);
    }

    public static synchronized void setRank(int newRank) {
        control("setRank(" + newRank + ")");
        rank = newRank;
    }

    public static synchronized void setCanAdRectSplashShow(boolean shows) {
        control("setCanAdRectSplashShow(" + shows + ")");
        adRectSplashShows = shows;
    }

    public static synchronized boolean isVideoShowing() {
        return videoShowing;
    }

    /** Keeps (or stops keeping) every printed line for {@link #takeCalls()}. */
    public static synchronized void setRecording(boolean on) {
        recording = on;
        if (!on) recorded.clear();
    }

    /** The lines printed since the last take, oldest first. */
    public static synchronized String[] takeCalls() {
        String[] lines = recorded.toArray(new String[0]);
        recorded.clear();
        return lines;
    }

    /** Back to the start-up settings: no video showing, nothing queued, nothing recorded. */
    public static synchronized void reset() {
        pending.clear();
        recorded.clear();
        videoShowing = false;
        videoPumpsLeft = 0;
        applyStartSettings();
    }

    static synchronized void received(String call) {
        print("host: " + call);
    }

    static synchronized boolean startVideo() {
        if (!videoAvailable || videoShowing) return false;
        videoShowing = true;
        videoPumpsLeft = videoLength;
        return true;
    }

    static synchronized boolean isVideoAvailable() {
        return videoAvailable;
    }

    static synchronized boolean isRankingAvailable() {
        return rankingAvailable;
    }

    static synchronized int rank() {
        return rank;
    }

    static synchronized boolean canAdRectSplashShow() {
        return adRectSplashShows;
    }

    static String quote(String text) {
        if (text == null) return "null";
        StringBuilder quoted = new StringBuilder(text.length() + 2).append('"');
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
                case '"': quoted.append("\\\""); break;
                case '\\': quoted.append("\\\\"); break;
                case '\n': quoted.append("\\n"); break;
                case '\r': quoted.append("\\r"); break;
                case '\t': quoted.append("\\t"); break;
                default: quoted.append(c);
            }
        }
        return quoted.append('"').toString();
    }

    private static void applyStartSettings() {
        videoAvailable = booleanSetting("twinestep.video.available", true);
        videoLength = Math.max(0, Integer.getInteger("twinestep.video.length", 120));
        videoWatchedToEnd = booleanSetting("twinestep.video.watched", true);
        rankingAvailable = booleanSetting("twinestep.ranking.available", false);
        rank = Integer.getInteger("twinestep.ranking.rank", -1);
        adRectSplashShows = booleanSetting("twinestep.adrect.available", false);
        recording = booleanSetting("twinestep.host.record", false);
    }

    private static boolean booleanSetting(String name, boolean fallback) {
        String value = System.getProperty(name);
        return value == null ? fallback : Boolean.parseBoolean(value);
    }

    private static synchronized void advanceVideo() {
        if (!videoShowing || videoLength == 0) return;
        if (--videoPumpsLeft <= 0) endVideo(videoWatchedToEnd);
    }

    private static void endVideo(boolean watched) {
        if (!videoShowing) {
            print("host: no video is showing");
            return;
        }
        videoShowing = false;
        if (watched) pending.add(Report.VIDEO_WATCHED);
        pending.add(Report.VIDEO_CLOSED);
    }

    private static synchronized Report nextReport() {
        return pending.poll();
    }

    private static void deliver(Report report) {
        received("reports " + report.call);
        try {
            switch (report) {
                case VIDEO_AVAILABLE: VideoAdActivity.reportVideoAdAvailable(); break;
                case VIDEO_WATCHED: VideoAdActivity.didVideoAdShowFinish(true); break;
                case VIDEO_CLOSED: VideoAdActivity.reportVideoAdClosed(); break;
                case RANKING_AVAILABLE: RankingActivity.reportRankingAvailable(); break;
            }
        } catch (UnsatisfiedLinkError missing) {
            received("cannot report " + report.call + ": the native library is not linked");
        }
    }

    private static void control(String call) {
        print("host: control " + call);
    }

    private static void print(String line) {
        out.println(line);
        if (recording) recorded.add(line);
    }
}
