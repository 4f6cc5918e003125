package qeb.mag.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Test;

/**
 * tsyganenko96JNI: the 1996 model through the native method. The model works in single
 * precision, so the results are floats widened to doubles.
 */
class Tsyganenko96Test {
    /** A worked case: position, tilt, pdyn, dst, by, bz, the field to four digits. */
    private record Case(String label, double[] gsm, double tilt, double pdyn, double dst,
            double by, double bz, double[] want) {}

    private static final Case[] WORKED = {
        new Case("near tail, tilt 0.3", new double[] {-5, 1, 2}, 0.3, 2, -20, 1, -2,
                new double[] {-2.005, -1.467, -59.60}),
        new Case("tail, tilt -0.2", new double[] {-10, 3, -1}, -0.2, 3.5, -50, -3, 4,
                new double[] {13.06, -4.950, -10.70}),
        new Case("outside", new double[] {12, 0, 0}, 0, 2, 0, 0, 5,
                new double[] {0, 0, -10.54}),
    };

    private static void assertFourDigits(double[] want, double[] got, String label) {
        for (int i = 0; i < 3; i++) {
            assertEquals(want[i], got[i], 0.5e-3 * Math.abs(want[i]) * 1.0000001,
                    label + ", component " + i);
        }
    }

    @Test
    void workedCasesReachTheOutputArray() {
        for (Case c : WORKED) {
            double[] gsm = c.gsm().clone();
            double[] b = new double[3];
            Tsyganenko96.tsyganenko96JNI(gsm, c.tilt(), c.pdyn(), c.dst(), c.by(), c.bz(), b);
            assertFourDigits(c.want(), b, c.label());
            assertArrayEquals(c.gsm(), gsm, 0.0, c.label() + ": position changed");
            for (double v : b) assertEquals(v, (double) (float) v, 0.0, "not a widened float");
        }
    }

    @Test
    void inputsAreRoundedToFloats() {
        // Inputs that round to the same floats give the same field.
        double[] a = new double[3];
        double[] b = new double[3];
        Tsyganenko96.tsyganenko96JNI(new double[] {-5, 1, 2}, 0.3, 2, -20, 1, -2, a);
        Tsyganenko96.tsyganenko96JNI(new double[] {-5 + 1e-12, 1, 2}, 0.3 + 1e-12, 2, -20, 1,
                -2 + 1e-12, b);
        assertArrayEquals(a, b, 0.0);
    }

    @Test
    void longerArraysUseThreeElements() {
        double[] gsm = {-5, 1, 2, 42};
        double[] b = {7, 7, 7, 7};
        Tsyganenko96.tsyganenko96JNI(gsm, 0.3, 2, -20, 1, -2, b);
        assertFourDigits(WORKED[0].want(), b, "long arrays");
        assertEquals(7, b[3], 0.0);
        assertArrayEquals(new double[] {-5, 1, 2, 42}, gsm, 0.0);
    }

    @Test
    void outsideTheDomainGivesNaN() {
        double[] b = new double[3];
        Tsyganenko96.tsyganenko96JNI(new double[] {-5, 1, 2}, 0.3, 0, -20, 1, -2, b);
        for (double v : b) assertEquals(Double.NaN, v);
        Tsyganenko96.tsyganenko96JNI(new double[] {-5, 1, 2}, Double.NaN, 2, -20, 1, -2, b);
        for (double v : b) assertEquals(Double.NaN, v);
    }

    @Test
    void nullOrShortArraysThrow() {
        double[] ok = {-5, 1, 2};
        double[] b = {7, 7, 7};
        assertThrows(NullPointerException.class,
                () -> Tsyganenko96.tsyganenko96JNI(null, 0.3, 2, -20, 1, -2, b));
        assertThrows(NullPointerException.class,
                () -> Tsyganenko96.tsyganenko96JNI(ok, 0.3, 2, -20, 1, -2, null));
        assertThrows(IllegalArgumentException.class,
                () -> Tsyganenko96.tsyganenko96JNI(new double[] {-5, 1}, 0.3, 2, -20, 1, -2, b));
        assertThrows(IllegalArgumentException.class,
                () -> Tsyganenko96.tsyganenko96JNI(ok, 0.3, 2, -20, 1, -2, new double[2]));
        assertArrayEquals(new double[] {7, 7, 7}, b, 0.0, "output written on a failed call");
    }
}
