package qeb.object;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class TleTest {
    private static final double FIRST_EPOCH = 18361.0; // day 100.0 of 2000
    // The first set of the fixture at its epoch (its elements are the
    // reference orbit of the full drag model).
    private static final double[] POS_AT_EPOCH = {4083.908865, -993.633557, 5243.611885};
    private static final double[] VEL_AT_EPOCH = {2.51284123, 7.25989991, -0.58377945};
    private static final double[] ONES = {1.0, 1.0, 1.0};

    private static String data(String name) {
        return Path.of(System.getProperty("qeb2g.testdata"), name).toString();
    }

    @Test
    void positionAndVelocityAtTheFirstEpoch() {
        double[] pos = new double[3];
        double[] vel = new double[3];
        assertEquals(0, Tle.getSatPosJNI(data("three_sets_5_days_apart.tle"), FIRST_EPOCH, pos, vel));
        assertArrayEquals(POS_AT_EPOCH, pos, 1e-6);
        assertArrayEquals(VEL_AT_EPOCH, vel, 1e-8);
    }

    @Test
    void timeZeroReusesTheLastLoadedSet() {
        double[] pos = new double[3];
        double[] vel = new double[3];
        Tle.getSatPosJNI(data("three_sets_5_days_apart.tle"), FIRST_EPOCH + 1, pos, vel);
        assertEquals(0, Tle.getSatPosJNI("no file is read", 0.0, pos, vel));
        assertArrayEquals(POS_AT_EPOCH, pos, 1e-6);
        assertArrayEquals(VEL_AT_EPOCH, vel, 1e-8);
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "before the data, three_sets_5_days_apart.tle, 18360",
        "title only, title_only.tle, 18361",
        "missing file, no_such_file.tle, 18361",
        "name line before the second set, name_line_before_each_set.tle, 18362",
        "letter starts the second line, letter_starts_second_line.tle, 18361",
        "blank line after the last set, blank_line_after_last_set.tle, 18400",
        "outside the model's domain, zero_mean_motion_after_gap.tle, 18362",
    })
    void failuresReturnMinusOneWithOnesAndTheJvmGoesOn(String label, String file, double mjd) {
        double[] pos = {7, 7, 7, 7};
        double[] vel = {7, 7, 7, 7};
        assertEquals(-1, Tle.getSatPosJNI(data(file), mjd, pos, vel));
        assertArrayEquals(new double[] {1, 1, 1, 7}, pos, 0.0);
        assertArrayEquals(new double[] {1, 1, 1, 7}, vel, 0.0);
    }

    @Test
    void badArgumentsThrowAndComputeNothing() {
        double[] pos = new double[3];
        double[] vel = new double[3];
        String file = data("three_sets_5_days_apart.tle");
        assertThrows(NullPointerException.class, () -> Tle.getSatPosJNI(null, FIRST_EPOCH, pos, vel));
        assertThrows(NullPointerException.class, () -> Tle.getSatPosJNI(file, FIRST_EPOCH, null, vel));
        assertThrows(IllegalArgumentException.class,
                () -> Tle.getSatPosJNI(file, FIRST_EPOCH, pos, new double[2]));
        assertArrayEquals(new double[3], pos, 0.0);
    }

    @Test
    void aFileNameOutsideTheBasicMultilingualPlaneOpens() throws IOException {
        // U+1F6F0 (satellite) is a surrogate pair in Java: six bytes of
        // modified UTF-8, four of UTF-8 on the file system.
        String jnu = System.getProperty("sun.jnu.encoding", "");
        assumeTrue(Charset.isSupported(jnu) && Charset.forName(jnu).equals(StandardCharsets.UTF_8),
                "file names are UTF-8 only under a UTF-8 locale");
        Path dir = Files.createTempDirectory("qeb2g_tle");
        Path file = dir.resolve("orbit \uD83D\uDEF0 \u00e9.tle");
        Files.copy(Path.of(data("three_sets_5_days_apart.tle")), file);
        try {
            double[] pos = new double[3];
            double[] vel = new double[3];
            assertEquals(0, Tle.getSatPosJNI(file.toString(), FIRST_EPOCH, pos, vel));
            assertArrayEquals(POS_AT_EPOCH, pos, 1e-6);
            assertArrayEquals(VEL_AT_EPOCH, vel, 1e-8);
        } finally {
            Files.delete(file);
            Files.delete(dir);
        }
    }
}
