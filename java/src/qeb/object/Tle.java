package qeb.object;

import qeb.util.NativeLibrary;

/** Satellite position from a file of two-line element sets (near-Earth SGP4). */
public final class Tle {
    static {
        NativeLibrary.load();
    }

    private Tle() {}

    /**
     * Position and velocity of a satellite at a time.
     *
     * @param file element-set file: a title line, then two-line element sets
     * @param mjd time, days since 1950-01-01 00:00 UT; exactly 0 reuses the last loaded set
     * @param pos out: position, km (elements 0..2)
     * @param vel out: velocity, km/s (elements 0..2)
     * @return 0 on success, -1 on failure (both arrays then hold 1.0): a file that cannot be
     *     read or is malformed, a time before the first set, a propagation outside the model's
     *     domain (the reader's messages go to standard output)
     * @throws NullPointerException if file, pos or vel is null (nothing is computed)
     * @throws IllegalArgumentException if pos or vel has fewer than 3 elements
     * @throws OutOfMemoryError if the JVM cannot provide the file name's characters
     */
    public static native int getSatPosJNI(String file, double mjd, double[] pos, double[] vel);
}
