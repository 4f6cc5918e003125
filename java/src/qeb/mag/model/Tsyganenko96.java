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
     * @param field out: external field {bx, by, bz}, nT, GSM
     */
    public static native void tsyganenko96JNI(
            double[] gsm, double tilt, double pdyn, double dst, double byImf, double bzImf,
            double[] field);
}
