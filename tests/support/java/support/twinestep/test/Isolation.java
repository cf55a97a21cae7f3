package twinestep.test;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Loads the probe class in a fresh class loader that sees only the given jars. */
public final class Isolation {
    private Isolation() {}

    public static Class<?> loadProbe(String[] jars)
            throws ClassNotFoundException, MalformedURLException {
        URL[] urls = new URL[jars.length];
        for (int i = 0; i < jars.length; ++i) urls[i] = new File(jars[i]).toURI().toURL();
        // The platform loader as parent keeps the host jar on the class path out of sight.
        ClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader());
        return Class.forName("twinestep.test.IsolatedCall", true, loader);
    }
}
