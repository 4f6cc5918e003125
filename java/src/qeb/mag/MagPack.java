package qeb.mag;

import qeb.util.NativeLibrary;

/** Greenwich sidereal angle and solar-magnetic coordinate conversions. */
public final class MagPack {
    static {
        NativeLibrary.load();
    }

    private MagPack() {}

    /**
     * Greenwich mean sidereal angle.
     *
     * @param jd0h Julian day number at 0h UT: must end in .5 (Julian days begin at noon, so a
     *     whole number is noon: passing the date's whole Julian day number puts the time half a
     *     day off, the sidereal angle 180 degrees off)
     * @param fraction fraction of the day since 0h UT, in [0, 1)
     * @return degrees in [0, 360)
     */
    public static native double ghaJNI(double jd0h, double fraction);

    /**
     * SM position to altitude, magnetic latitude and magnetic local time.
     *
     * @param sm SM position {x, y, z}, Earth radii (not modified)
     * @return new array {altitude km, magnetic latitude degrees, magnetic local time hours}
     * @throws NullPointerException if sm is null
     * @throws IllegalArgumentException if sm has fewer than 3 elements
     * @throws OutOfMemoryError if the JVM cannot allocate the result array
     */
    public static native double[] smtomlat(double[] sm);

    /**
     * Altitude, magnetic latitude and magnetic local time to an SM position.
     *
     * @param alt altitude, km
     * @param mlat magnetic latitude, degrees
     * @param mlt magnetic local time, hours
     * @return new array {x, y, z}, SM, Earth radii
     * @throws OutOfMemoryError if the JVM cannot allocate the result array
     */
    public static native double[] mlatToSM(double alt, double mlat, double mlt);
}
