package qeb.mag.model;

import qeb.util.NativeLibrary;

/** External magnetospheric field of the Tsyganenko 1987 model. */
public final class Tsyganenko87 {
    static {
        NativeLibrary.load();
    }

    private Tsyganenko87() {}

    /**
     * External field at a GSM point.
     *
     * <p>Level cache: the model's coefficients are interpolated for a level and kept (one cache for each of the three sources); a
     * later call whose level lies within 0.05 of the level they were made for (|level - stored|
     * &lt;= 0.05) reuses them, so it gets the field of the stored level; a level further away
     * (strictly more than 0.05) makes new coefficients and is stored. The cache belongs to the
     * calling thread: calls on other threads neither see nor change it. A level below 0 is
     * taken as 0, a level above 5 uses the level-5 set, and a NaN level gives NaN components
     * and leaves the cache as it was.
     *
     * @param gsm GSM position {x, y, z}, Earth radii (not modified)
     * @param level activity level (Kp-like index, 0 to 5)
     * @param sinTilt sine of the dipole tilt angle
     * @param cosTilt cosine of the dipole tilt angle
     * @param field out: external field {bx, by, bz}, nT, GSM
     * @throws NullPointerException if gsm or field is null (nothing is computed)
     * @throws IllegalArgumentException if gsm or field has fewer than 3 elements (nothing is computed)
     */
    public static native void tsyganenko87JNI(
            double[] gsm, double level, double sinTilt, double cosTilt, double[] field);
}
