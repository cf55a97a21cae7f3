package jp.kirune.Twinestep;

/** A main host class that has lost its methods; its review page throws. */
public final class Twinestep {
    private Twinestep() {}

    public static void launchReview() {
        throw new IllegalStateException("no store on this host");
    }
}
