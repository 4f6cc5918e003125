package qeb.util;

/**
 * Loads the native library {@code qeb2g} once per class loader. Every class that declares native
 * methods calls {@link #load()} from its static initialiser, so the library is loaded before the
 * first native call whichever class is used first.
 */
public final class NativeLibrary {
    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads {@code libqeb2g} through {@code System.loadLibrary("qeb2g")} if not yet loaded. */
    public static synchronized void load() {
        if (!loaded) {
            System.loadLibrary("qeb2g");
            loaded = true;
        }
    }
}
