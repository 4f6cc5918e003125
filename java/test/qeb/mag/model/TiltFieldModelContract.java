package qeb.mag.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Test;

/**
 * What tsyganenko87JNI and tsyganenko89JNI share: the field at a worked point
 * reaches the Java output array, the position array is left as it was, and null
 * or short arrays throw before anything is computed.
 */
abstract class TiltFieldModelContract {
    /** The native method under test. */
    abstract void field(double[] gsm, double level, double sinTilt, double cosTilt, double[] b);

    /** The field at (-5, 1, 2), level 2, tilt 0.3 rad, nT. */
    abstract double[] workedField();

    private static final double SPS = Math.sin(0.3);
    private static final double CPS = Math.cos(0.3);

    @Test
    void workedPointReachesTheOutputArray() {
        double[] gsm = {-5, 1, 2};
        double[] b = new double[3];
        field(gsm, 2, SPS, CPS, b);
        assertArrayEquals(workedField(), b, 5e-7);
        assertArrayEquals(new double[] {-5, 1, 2}, gsm, 0.0, "position changed");
    }

    @Test
    void longerArraysUseThreeElements() {
        double[] gsm = {-5, 1, 2, 42};
        double[] b = {7, 7, 7, 7, 7};
        field(gsm, 2, SPS, CPS, b);
        double[] w = workedField();
        assertArrayEquals(new double[] {w[0], w[1], w[2], 7, 7}, b, 5e-7);
        assertArrayEquals(new double[] {-5, 1, 2, 42}, gsm, 0.0);
    }

    @Test
    void nanLevelGivesNanField() {
        double[] b = new double[3];
        field(new double[] {-5, 1, 2}, Double.NaN, SPS, CPS, b);
        for (double v : b) assertEquals(Double.NaN, v);
    }

    @Test
    void nullOrShortArraysThrow() {
        double[] ok = {-5, 1, 2};
        double[] b = {7, 7, 7};
        assertThrows(NullPointerException.class, () -> field(null, 2, SPS, CPS, b));
        assertThrows(NullPointerException.class, () -> field(ok, 2, SPS, CPS, null));
        assertThrows(IllegalArgumentException.class,
                () -> field(new double[] {-5, 1}, 2, SPS, CPS, b));
        assertThrows(IllegalArgumentException.class,
                () -> field(ok, 2, SPS, CPS, new double[2]));
        assertArrayEquals(new double[] {7, 7, 7}, b, 0.0, "output written on a failed call");
    }
}
