package qeb.mag;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class MagPackGhaTest {
    @ParameterizedTest(name = "gha({0}, {1}) = {2}")
    @CsvSource({
        "2451544.5, 0.0, 99.96779469",
        "2451544.5, 0.5, 280.46061837",
        "2433282.5, 0.0, 100.07568856",
    })
    void siderealAngle(double day0h, double fraction, double degrees) {
        assertEquals(degrees, MagPack.ghaJNI(day0h, fraction), 1e-8);
    }
}
