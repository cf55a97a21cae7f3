package twinestep.test;

/**
 * Its native method runs a piece of C++ test code. JNI looks classes up in the loader of the
 * class whose native method is running, so inside it the host classes are those of this class's
 * loader.
 */
public final class IsolatedCall {
    private IsolatedCall() {}

    public static native void enter(long token);
}
