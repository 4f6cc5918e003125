package qeb.mag.model;

import qeb.util.NativeLibrary;

/** External magnetospheric field of the Tsyganenko 1989 model. */
public final class Tsyganenko89 {
    static {
        NativeLibrary.load();
    }

    private Tsyganenko89() {}

    /**
     * External field at a GSM point.
     *
     * @param gsm GSM position {x, y, z}, Earth radii (not modified)
     * @param level activity level (Kp-like index, 0 to 5)
     * @param sinTilt sine of the dipole tilt angle
     * @param cosTilt cosine of the dipole tilt angle
     * @param field out: external field {bx, by, bz}, nT, GSM
     */
    public static native void tsyganenko89JNI(
            double[] gsm, double level, double sinTilt, double cosTilt, double[] field);
}
