package qeb.bench;

import java.util.Arrays;
import qeb.mag.MagPack;
import qeb.mag.model.Tsyganenko87;
import qeb.mag.model.Tsyganenko89;
import qeb.mag.model.Tsyganenko96;
import qeb.object.Tle;
import qeb.util.Utils;

/**
 * Cost of the nine native methods as the host sees it, in ns per call: warm-up, then the median of
 * several timed rounds. Compare with the C++ benchmarks of the same computations
 * (qeb2g_bench_*) to see the JNI frame's overhead.
 *
 * <p>usage: JniBench ELEMENT_FILE [rounds]
 */
public final class JniBench {
    private JniBench() {}

    private static double sink;

    /** One benchmarked call, {@code i} varying the input a little. */
    interface Call {
        void run(int i);
    }

    static double nsPerCall(Call call, int calls, int rounds) {
        for (int i = 0; i < calls; ++i) call.run(i);  // warm-up: JIT and caches
        double[] t = new double[rounds];
        for (int r = 0; r < rounds; ++r) {
            long start = System.nanoTime();
            for (int i = 0; i < calls; ++i) call.run(i);
            t[r] = (System.nanoTime() - start) / (double) calls;
        }
        Arrays.sort(t);
        return t[rounds / 2];
    }

    static void report(String name, Call call, int calls, int rounds) {
        try {
            System.out.printf("%-18s %10.1f ns/call%n", name, nsPerCall(call, calls, rounds));
        } catch (UnsatisfiedLinkError e) {
            System.out.printf("%-18s %10s%n", name, "not available");
        }
    }

    public static void main(String[] args) {
        String file = args.length > 0 ? args[0] : "demo.tle";
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 7;
        double[] pos = new double[3];
        double[] vel = new double[3];
        double[] field = new double[3];
        double[] gsm = {-6.0, 1.0, 2.0};
        double[] sm = {3.0, 1.0, 2.0};
        final double mjd = mjdOfFirstEpoch(file);
        report("ghaJNI", i -> sink += MagPack.ghaJNI(2451544.5, (i & 1023) / 1024.0), 2_000_000, rounds);
        report("earthJNI", i -> sink += Utils.earthJNI(2451544.5, (i & 1023) / 1024.0)[0], 500_000, rounds);
        report("sun_vectJNI", i -> sink += Utils.sun_vectJNI(2451544.5, (i & 1023) / 1024.0)[0], 500_000, rounds);
        report("smtomlat", i -> {
            sm[0] = 3.0 + (i & 7) * 0.01;
            sink += MagPack.smtomlat(sm)[1];
        }, 2_000_000, rounds);
        report("mlatToSM", i -> sink += MagPack.mlatToSM(1000.0, 45.0, (i & 15) * 0.5)[0], 2_000_000, rounds);
        report("tsyganenko87JNI", i -> {
            gsm[0] = -6.0 - (i & 15) * 0.1;
            Tsyganenko87.tsyganenko87JNI(gsm, 2.0, 0.19866933, 0.98006658, field);
            sink += field[0];
        }, 1_000_000, rounds);
        report("tsyganenko89JNI", i -> {
            gsm[0] = -6.0 - (i & 15) * 0.1;
            Tsyganenko89.tsyganenko89JNI(gsm, 2.0, 0.19866933, 0.98006658, field);
            sink += field[0];
        }, 1_000_000, rounds);
        report("tsyganenko96JNI", i -> {
            gsm[0] = -6.0 - (i & 15) * 0.1;
            Tsyganenko96.tsyganenko96JNI(gsm, 0.2, 2.5, -30.0, 2.0, -3.0, field);
            sink += field[0];
        }, 200_000, rounds);
        report("getSatPosJNI", i -> {
            sink += Tle.getSatPosJNI(file, mjd + (i & 255) / 512.0, pos, vel);
            sink += pos[0];
        }, 20_000, rounds);
        if (sink == 42.0) System.out.println();  // keep the results live
    }

    /** mjd of the first element set's epoch in the file (columns 19-32 of its first line 1). */
    static double mjdOfFirstEpoch(String file) {
        try {
            for (String line : java.nio.file.Files.readAllLines(java.nio.file.Path.of(file))) {
                if (line.startsWith("1 ") && line.length() >= 32) {
                    int yy = Integer.parseInt(line.substring(18, 20).trim());
                    double day = Double.parseDouble(line.substring(20, 32).trim());
                    int year = yy <= 50 ? 2000 + yy : 1900 + yy;
                    // days from 1950-01-01 to 1 January of the year, then the day of the year
                    java.time.LocalDate jan1 = java.time.LocalDate.of(year, 1, 1);
                    long days = java.time.temporal.ChronoUnit.DAYS.between(
                            java.time.LocalDate.of(1950, 1, 1), jan1);
                    return days + day - 1.0 + 0.01;
                }
            }
        } catch (java.io.IOException | RuntimeException e) {
            // fall through: the benchmark then measures the refused request
        }
        return 20000.0;
    }
}
