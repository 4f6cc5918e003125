package qeb.util;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.DigestInputStream;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.HexFormat;
import java.util.Locale;

/**
 * Loads the native library {@code qeb2g} once per class loader. Every class that declares native
 * methods calls {@link #load()} from its static initialiser, so the library is loaded before the
 * first native call whichever class is used first.
 *
 * <p>The library is looked for first on {@code java.library.path} ({@code
 * System.loadLibrary("qeb2g")}). Only when that fails is the copy that the jar carries for this
 * platform, {@code qeb/native/<os>-<arch>/libqeb2g.so} (for example {@code linux-x86-64}), used:
 * it is copied into a new directory under {@code java.io.tmpdir} that only the owner can enter,
 * checked against the SHA-256 digest recorded beside it in the jar, loaded from there, and deleted
 * with its directory when the JVM exits. A library that can be loaded in neither way raises an
 * {@link UnsatisfiedLinkError} that names both places tried.
 */
public final class NativeLibrary {
    private static final String NAME = "qeb2g";
    private static boolean loaded;

    private NativeLibrary() {}

    /** Loads {@code libqeb2g}, from {@code java.library.path} or else from the jar, if not yet loaded. */
    public static synchronized void load() {
        if (loaded) return;
        try {
            System.loadLibrary(NAME);
        } catch (UnsatisfiedLinkError fromPath) {
            String resource = resourcePath();
            try {
                loadFromJar(resource);
            } catch (IOException | UnsatisfiedLinkError | RuntimeException fromJar) {
                // The JVM's message names the directories of java.library.path searched, or
                // the file found there that failed to load.
                UnsatisfiedLinkError both = new UnsatisfiedLinkError("cannot load the native library "
                        + NAME + ", tried (1) java.library.path: " + fromPath.getMessage()
                        + "; (2) the jar resource " + resource + ": " + fromJar.getMessage());
                both.addSuppressed(fromPath);
                both.addSuppressed(fromJar);
                throw both;
            }
        }
        loaded = true;
    }

    /** The jar path of this platform's library: {@code /qeb/native/<os>-<arch>/libqeb2g.so}. */
    private static String resourcePath() {
        String os = System.getProperty("os.name", "").toLowerCase(Locale.ROOT).replace(' ', '-');
        String arch = System.getProperty("os.arch", "").toLowerCase(Locale.ROOT);
        if (arch.equals("amd64") || arch.equals("x86_64")) arch = "x86-64";
        return "/qeb/native/" + os + "-" + arch + "/" + System.mapLibraryName(NAME);
    }

    /**
     * Copies the jar's library into a private temporary directory, checks its digest and loads it.
     * The directory is created with owner-only permissions under a fresh random name, so no other
     * user can place or swap a file there between the check and the load.
     */
    private static void loadFromJar(String resource) throws IOException {
        String expected;
        try (InputStream digest = NativeLibrary.class.getResourceAsStream(resource + ".sha256")) {
            if (digest == null) throw new IOException("not in the jar");
            expected = new String(digest.readAllBytes(), StandardCharsets.US_ASCII).trim();
        }
        Path dir = Files.createTempDirectory(NAME + "-",
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        Path file = dir.resolve(System.mapLibraryName(NAME));
        try {
            try (InputStream in = NativeLibrary.class.getResourceAsStream(resource)) {
                if (in == null) throw new IOException("not in the jar");
                Files.copy(in, file);
            }
            String actual = sha256(file);
            if (!actual.equalsIgnoreCase(expected)) {
                throw new IOException("the extracted copy's SHA-256 digest " + actual
                        + " is not the recorded " + expected);
            }
            System.load(file.toAbsolutePath().toString());
        } catch (IOException | RuntimeException | Error e) {
            for (Path p : new Path[] {file, dir}) {
                try {
                    Files.deleteIfExists(p);
                } catch (IOException left) {
                    e.addSuppressed(left);
                }
            }
            throw e;
        }
        // Deleted in the reverse order of registration: the file, then its directory.
        dir.toFile().deleteOnExit();
        file.toFile().deleteOnExit();
    }

    private static String sha256(Path file) throws IOException {
        MessageDigest md;
        try {
            md = MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new IOException(e);
        }
        try (InputStream in = new DigestInputStream(Files.newInputStream(file), md)) {
            in.transferTo(java.io.OutputStream.nullOutputStream());
        }
        return HexFormat.of().formatHex(md.digest());
    }
}
