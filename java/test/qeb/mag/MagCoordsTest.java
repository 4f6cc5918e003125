package qeb.mag;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** smtomlat and mlatToSM: SM position <-> altitude, magnetic latitude, local time. */
class MagCoordsTest {
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "surface towards the Sun, 1, 0, 0, 0, 0, 12, 1e-9, 1e-9, 1e-9",
        "night side north, -2, 0, 1, 7875.2363, 26.5650504, 23.99999999, 5e-5, 5e-8, 5e-9",
        "dawn, 0, -1.5, 0.2, 3270.1751, 7.5946432, 6.0000000046, 5e-5, 5e-8, 5e-11",
        "dipole axis, 0, 0, 1, 0, 89.9999975245, 12, 1e-9, 5e-11, 1e-9",
    })
    void smToMlat(String label, double x, double y, double z, double alt, double mlat,
            double mlt, double tolAlt, double tolLat, double tolLt) {
        double[] sm = {x, y, z};
        double[] triple = MagPack.smtomlat(sm);
        assertEquals(3, triple.length);
        assertEquals(alt, triple[0], tolAlt, "altitude");
        assertEquals(mlat, triple[1], tolLat, "latitude");
        assertEquals(mlt, triple[2], tolLt, "local time");
        assertArrayEquals(new double[] {x, y, z}, sm, 0.0, "input changed");
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "noon on the surface, 0, 0, 12, 1, 0, 0",
        "midnight 45 N, 6371.2, 45, 0, -1.41421353, 0.0000000034, 1.41421359",
        "dusk 60 S, 1000, -60, 18, -0.0000000007, 0.57847812, -1.00195357",
    })
    void mlatToSm(String label, double alt, double mlat, double mlt, double x, double y,
            double z) {
        double[] sm = MagPack.mlatToSM(alt, mlat, mlt);
        assertArrayEquals(new double[] {x, y, z}, sm, 5e-9);
    }

    @Test
    void midnightWithNegativeZeroY() {
        assertEquals(0.0000000092, MagPack.smtomlat(new double[] {-1, -0.0, 0})[2], 5e-11);
    }

    @Test
    void originGivesNanLatitude() {
        double[] triple = MagPack.smtomlat(new double[] {0, 0, 0});
        assertEquals(-6371.2, triple[0], 0.0);
        assertEquals(Double.NaN, triple[1]);
        assertEquals(12.0, triple[2], 0.0);
    }

    @Test
    void roundTrip() {
        double[] sm = {3.2, 4.1, -2.5};
        double[] t = MagPack.smtomlat(sm);
        double r = Math.sqrt(sm[0] * sm[0] + sm[1] * sm[1] + sm[2] * sm[2]);
        assertArrayEquals(sm, MagPack.mlatToSM(t[0], t[1], t[2]), 1e-8 * r);
    }

    @Test
    void everyCallReturnsANewArrayOfThree() {
        double[] sm = {-2, 0, 1};
        assertNotSame(MagPack.smtomlat(sm), MagPack.smtomlat(sm));
        assertNotSame(sm, MagPack.smtomlat(sm));
        double[] a = MagPack.mlatToSM(0, 0, 12);
        assertNotSame(a, MagPack.mlatToSM(0, 0, 12));
        assertEquals(3, a.length);
    }

    @Test
    void longerInputUsesThreeElementsAndKeepsTheRest() {
        double[] sm = {-2, 0, 1, 99, -7};
        double[] t = MagPack.smtomlat(sm);
        assertEquals(3, t.length);
        assertEquals(26.5650504, t[1], 5e-8);
        assertArrayEquals(new double[] {-2, 0, 1, 99, -7}, sm, 0.0);
    }

    @Test
    void nullOrShortInputThrows() {
        assertThrows(NullPointerException.class, () -> MagPack.smtomlat(null));
        assertThrows(IllegalArgumentException.class, () -> MagPack.smtomlat(new double[] {1, 2}));
        assertThrows(IllegalArgumentException.class, () -> MagPack.smtomlat(new double[0]));
    }
}
