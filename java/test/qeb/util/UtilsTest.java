package qeb.util;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotSame;

import org.junit.jupiter.api.Test;

class UtilsTest {
    @Test
    void sunAndEarthVectorsAtJ2000() {
        double[] earth = Utils.earthJNI(2451544.5, 0.5);
        double[] sun = Utils.sun_vectJNI(2451544.5, 0.5);
        assertEquals(3, earth.length);
        assertEquals(3, sun.length);
        assertEquals(-26499456.0, earth[0], 0.1);
        assertEquals(144696093.9, earth[1], 0.1);
        assertEquals(0.0, earth[2], 0.0);
        assertEquals(26499456.0, sun[0], 0.1);
        assertEquals(-132756070.5, sun[1], 0.1);
        assertEquals(-57556800.8, sun[2], 0.1);
        assertEquals(-earth[0], sun[0], 0.0);
    }

    @Test
    void everyCallReturnsANewArray() {
        double[] a = Utils.sun_vectJNI(2433282.5, 0);
        double[] b = Utils.sun_vectJNI(2433282.5, 0);
        assertNotSame(a, b);
        assertEquals(25573034.6, a[0], 0.1);
        assertEquals(-132895045.6, a[1], 0.1);
        assertEquals(-57634970.1, a[2], 0.1);
        assertNotSame(Utils.earthJNI(2433282.5, 0), Utils.earthJNI(2433282.5, 0));
    }
}
