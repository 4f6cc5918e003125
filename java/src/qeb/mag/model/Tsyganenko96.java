package qeb.mag.model;

import qeb.util.NativeLibrary;

/** External magnetospheric field of the Tsyganenko 1996 model (single precision inside). */
public final class Tsyganenko96 {
    static {
        NativeLibrary.load();
    }

    private Tsyganenko96() {}

    /**
     * External field at a GSM point.
     *
     * @param gsm GSM position {x, y, z}, Earth radii (not modified)
     * @param tilt dipole tilt angle, radians
     * @param pdyn solar-wind dynamic pressure, nPa
     * @param dst Dst index, nT
     * @param byImf interplanetary field, GSM y component, nT
     * @param bzImf interplanetary field, GSM z component, nT
     * @param field out: external field {bx, by, bz}, nT, GSM; NaN components outside the
     *     model's domain (pdyn &lt;= 0, a non-finite input, the origin)
     * @throws NullPointerException if gsm or field is null (nothing is computed)
     * @throws IllegalArgumentException if gsm or field has fewer than 3 elements (nothing is computed)
     */
    public static native void tsyganenko96JNI(
            double[] gsm, double tilt, double pdyn, double dst, double byImf, double bzImf,
            double[] field);
}
