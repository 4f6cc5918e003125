package qeb.util;

/** Sun and Earth position vectors from a low-precision analytic solar theory. */
public final class Utils {
    static {
        NativeLibrary.load();
    }

    private Utils() {}

    /**
     * Heliocentric position of the Earth (Sun to Earth), km, ecliptic of date.
     *
     * @param jd0h Julian day number at 0h UT: must end in .5 (Julian days begin at noon, so a
     *     whole number is noon: passing the date's whole Julian day number puts the time half a
     *     day off, the sidereal angle 180 degrees off)
     * @param fraction fraction of the day since 0h UT, in [0, 1)
     * @return new array {x, y, z}; z is 0
     * @throws OutOfMemoryError if the JVM cannot allocate the result array
     */
    public static native double[] earthJNI(double jd0h, double fraction);

    /**
     * Geocentric position of the Sun (Earth to Sun), km, equatorial of date.
     *
     * @param jd0h Julian day number at 0h UT: must end in .5 (Julian days begin at noon, so a
     *     whole number is noon: passing the date's whole Julian day number puts the time half a
     *     day off, the sidereal angle 180 degrees off)
     * @param fraction fraction of the day since 0h UT, in [0, 1)
     * @return new array {x, y, z}
     * @throws OutOfMemoryError if the JVM cannot allocate the result array
     */
    public static native double[] sun_vectJNI(double jd0h, double fraction);
}
