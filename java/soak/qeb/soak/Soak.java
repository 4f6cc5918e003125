package qeb.soak;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import qeb.mag.MagPack;
import qeb.mag.model.Tsyganenko87;
import qeb.mag.model.Tsyganenko89;
import qeb.mag.model.Tsyganenko96;
import qeb.object.Tle;
import qeb.util.Utils;

/**
 * Leak check of the nine native methods: each is called a million times with ordinary inputs
 * (varied a little, so the models' level and tilt caches and the element-file index are
 * exercised), and the file variants and every failure path (null and short arrays, a null file
 * name, missing and malformed files, a refused time) half a million times each. Every call's
 * outcome is checked, so each round really takes the path it names. After a warm-up (JIT
 * compilation, caches, indexes, malloc arenas) the process's resident memory must stay within a
 * bound for the rest of the run.
 *
 * <p>Run it with a fixed, pre-touched heap (-Xms = -Xmx, -XX:+AlwaysPreTouch) so that the heap
 * neither grows nor shrinks: what is left to grow is native memory.
 *
 * <p>The bounds: no round may grow the resident set by more than 1 MiB, and the whole run after
 * the warm-up by no more than 4 MiB. The JVM's own native memory (late JIT compilations, code
 * cache) moves by at most some 100 KiB in a round and a few hundred KiB over the whole run. A
 * leak of the smallest malloc chunk (32 bytes) on every call of a round of half a million calls
 * is 16 MiB; a round of a million calls exceeds its bound when more than about 1.1 bytes a call
 * are kept on average (a 32-byte chunk kept on one call in 16 grows it by 1.7 MiB), a round of
 * half a million calls when more than about 2.1.
 *
 * <p>usage: Soak ELEMENT_FILE WORK_DIR [CALLS]. ELEMENT_FILE holds at least one valid set
 * (java/demo/data/demo.tle: four sets a day apart); WORK_DIR is an empty scratch directory.
 * CALLS is the number of calls of each method's main round (default 1,000,000; the other rounds
 * make half that). Exit status 0 when the memory stayed within the bounds, 1 when it did not, 2
 * on a wrong result or bad usage.
 */
public final class Soak {
    private Soak() {}

    /** One call of a round; {@code i} is the call's number in the round. */
    interface Call {
        void run(int i);
    }

    /** A round: {@code calls} calls of one native method on one path. */
    record Round(String name, int calls, Call call) {}

    // Two dipole tilts and two activity levels, alternated so that every level
    // and tilt cache of the models is refilled again and again.
    private static final double[] SIN_TILT = {Math.sin(0.3), Math.sin(-0.1)};
    private static final double[] COS_TILT = {Math.cos(0.3), Math.cos(-0.1)};
    private static final double[] LEVEL = {2.0, 4.0};
    private static final double[] TILT96 = {0.3, -0.1};
    private static final double JD_2000 = 2451544.5;

    /** Fails the run: a call did not take the path its round names. */
    static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
    }

    static void expectThrow(Class<? extends RuntimeException> type, Runnable call) {
        try {
            call.run();
        } catch (RuntimeException e) {
            check(type.isInstance(e), "threw " + e);
            return;
        }
        throw new AssertionError("no " + type.getSimpleName());
    }

    static void expectStatus(int want, int got, String file, double mjd, double[] pos) {
        check(got == want, file + " at " + mjd + ": status " + got + ", want " + want);
        if (want != 0) check(pos[0] == 1.0 && pos[1] == 1.0 && pos[2] == 1.0, "failure values");
        else check(Double.isFinite(pos[0]), "non-finite position");
    }

    /** Resident set of this process, KiB (VmRSS of /proc/self/status). */
    static long residentKib() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
                if (line.startsWith("VmRSS:")) {
                    return Long.parseLong(line.substring(6).trim().split("\\s+")[0]);
                }
            }
        } catch (IOException e) {
            throw new AssertionError("cannot read /proc/self/status", e);
        }
        throw new AssertionError("no VmRSS in /proc/self/status");
    }

    /** Writes `lines` to `dir/name` and sets its modification time to `mtime`. */
    static String write(Path dir, String name, List<String> lines, FileTime mtime)
            throws IOException {
        Path p = dir.resolve(name);
        Files.write(p, lines);
        Files.setLastModifiedTime(p, mtime);
        return p.toString();
    }

    static List<Round> rounds(int calls, String elements, Path work) throws IOException {
        final int fewer = calls / 2;
        List<String> valid = Files.readAllLines(Path.of(elements));
        check(valid.size() >= 3 && valid.get(1).startsWith("1 "), "element file " + elements);
        double first = firstEpochMjd(valid.get(1));

        long now = System.currentTimeMillis();
        FileTime past = FileTime.from(now - 3_600_000, TimeUnit.MILLISECONDS);
        FileTime future = FileTime.from(now + 86_400_000, TimeUnit.MILLISECONDS);
        // A copy of the file dated a day ahead is never old enough to be indexed:
        // it is read line by line on every request.
        String sequential = write(work, "sequential.tle", valid, future);
        // Five copies taken in turn overflow the four indexes a thread keeps:
        // every request drops one index and builds another.
        String[] cycled = new String[5];
        for (int k = 0; k < cycled.length; ++k) {
            cycled[k] = write(work, "cycled" + k + ".tle", valid, past);
        }
        // A letter where the first set's second line starts: the phase error.
        List<String> broken = new ArrayList<>(valid);
        broken.set(2, "X" + valid.get(2).substring(1));
        String malformed = write(work, "malformed.tle", broken, past);
        String malformedSequential = write(work, "malformed_sequential.tle", broken, future);
        // The last set without its second line: the end of the file met inside a set
        // (a message, then the last complete set is used).
        String truncated = write(work, "truncated.tle", valid.subList(0, valid.size() - 1), past);
        String missing = work.resolve("no_such_file.tle").toString();

        double[] gsm = new double[3];
        double[] sm = new double[3];
        double[] b = new double[3];
        double[] pos = new double[3];
        double[] vel = new double[3];
        double[] shortArray = new double[2];
        List<Round> r = new ArrayList<>();

        r.add(new Round("ghaJNI", calls, i -> {
            double g = MagPack.ghaJNI(JD_2000 + (i & 7), (i & 1023) / 1024.0);
            check(g >= 0 && g < 360, "gha " + g);
        }));
        r.add(new Round("earthJNI", calls, i -> {
            double[] e = Utils.earthJNI(JD_2000 + (i & 7), (i & 1023) / 1024.0);
            check(e.length == 3 && e[2] == 0.0, "earth z");
        }));
        r.add(new Round("sun_vectJNI", calls, i -> {
            double[] s = Utils.sun_vectJNI(JD_2000 + (i & 7), (i & 1023) / 1024.0);
            check(s.length == 3 && Math.abs(s[0]) < 2e8, "sun");
        }));
        r.add(new Round("smtomlat", calls, i -> {
            sm[0] = 3.0 + (i & 15) * 0.1;
            sm[1] = 1.0;
            sm[2] = 2.0 - (i & 3);
            double[] t = MagPack.smtomlat(sm);
            check(t.length == 3 && t[0] > 0, "smtomlat");
        }));
        r.add(new Round("mlatToSM", calls, i -> {
            double[] s = MagPack.mlatToSM(1000.0 + (i & 7), 45.0 - (i & 63), (i & 15) * 1.5);
            check(s.length == 3 && Double.isFinite(s[0]), "mlatToSM");
        }));
        r.add(new Round("tsyganenko87JNI", calls,
                tiltFieldCall(Tsyganenko87::tsyganenko87JNI, gsm, b)));
        r.add(new Round("tsyganenko89JNI", calls,
                tiltFieldCall(Tsyganenko89::tsyganenko89JNI, gsm, b)));
        r.add(new Round("tsyganenko96JNI", calls, i -> {
            gsm[0] = -6.0 - (i & 15) * 0.1;
            gsm[1] = 1.0;
            gsm[2] = 2.0;
            Tsyganenko96.tsyganenko96JNI(gsm, TILT96[i & 1], 2.5 + (i & 2), -30.0, 2.0, -3.0, b);
            check(Double.isFinite(b[0]), "t96");
        }));
        // Requests over the file's four days and the day after it; every fourth
        // at exactly t = 0, which reuses the set loaded last.
        r.add(new Round("getSatPosJNI", calls, i -> {
            double mjd = (i & 3) == 3 ? 0.0 : first + (i & 1023) / 200.0;
            expectStatus(0, Tle.getSatPosJNI(elements, mjd, pos, vel), elements, mjd, pos);
        }));
        r.add(new Round("getSatPosJNI line by line", fewer, i -> {
            double mjd = first + (i & 1023) / 200.0;
            expectStatus(0, Tle.getSatPosJNI(sequential, mjd, pos, vel), sequential, mjd, pos);
        }));
        r.add(new Round("getSatPosJNI new index", fewer, i -> {
            String f = cycled[i % cycled.length];
            double mjd = first + (i & 1023) / 200.0;
            expectStatus(0, Tle.getSatPosJNI(f, mjd, pos, vel), f, mjd, pos);
        }));
        r.add(new Round("getSatPosJNI truncated end", fewer, i -> expectStatus(
                0, Tle.getSatPosJNI(truncated, first + 10, pos, vel), truncated, first + 10, pos)));
        r.add(new Round("smtomlat null", fewer,
                i -> expectThrow(NullPointerException.class, () -> MagPack.smtomlat(null))));
        r.add(new Round("smtomlat short", fewer,
                i -> expectThrow(IllegalArgumentException.class,
                        () -> MagPack.smtomlat(shortArray))));
        r.add(new Round("tsyganenko87JNI null/short", fewer, i -> expectThrow(
                (i & 1) == 0 ? NullPointerException.class : IllegalArgumentException.class,
                () -> Tsyganenko87.tsyganenko87JNI((i & 1) == 0 ? null : shortArray, 2.0,
                        SIN_TILT[0], COS_TILT[0], b))));
        r.add(new Round("tsyganenko89JNI null/short", fewer, i -> expectThrow(
                (i & 1) == 0 ? NullPointerException.class : IllegalArgumentException.class,
                () -> Tsyganenko89.tsyganenko89JNI(gsm, 2.0, SIN_TILT[0], COS_TILT[0],
                        (i & 1) == 0 ? null : shortArray))));
        r.add(new Round("tsyganenko96JNI null/short", fewer, i -> expectThrow(
                (i & 1) == 0 ? NullPointerException.class : IllegalArgumentException.class,
                () -> Tsyganenko96.tsyganenko96JNI((i & 1) == 0 ? null : gsm, 0.3, 2.5, -30.0,
                        2.0, -3.0, (i & 1) == 0 ? b : shortArray))));
        r.add(new Round("getSatPosJNI null file", fewer, i -> expectThrow(
                NullPointerException.class, () -> Tle.getSatPosJNI(null, first, pos, vel))));
        r.add(new Round("getSatPosJNI null/short", fewer, i -> expectThrow(
                (i & 1) == 0 ? NullPointerException.class : IllegalArgumentException.class,
                () -> Tle.getSatPosJNI(elements, first, (i & 1) == 0 ? null : pos,
                        (i & 1) == 0 ? vel : shortArray))));
        r.add(new Round("getSatPosJNI missing file", fewer, i -> expectStatus(
                -1, Tle.getSatPosJNI(missing, first, pos, vel), missing, first, pos)));
        // Alternately from the index and line by line.
        r.add(new Round("getSatPosJNI malformed", fewer, i -> {
            String f = (i & 1) == 0 ? malformed : malformedSequential;
            expectStatus(-1, Tle.getSatPosJNI(f, first, pos, vel), f, first, pos);
        }));
        r.add(new Round("getSatPosJNI refused time", fewer, i -> {
            String f = (i & 1) == 0 ? elements : sequential;
            expectStatus(-1, Tle.getSatPosJNI(f, 1000.0, pos, vel), f, 1000.0, pos);
        }));
        // A NaN time selects the first set and propagates to NaN: outside the domain.
        r.add(new Round("getSatPosJNI NaN time", fewer, i -> expectStatus(
                -1, Tle.getSatPosJNI(elements, Double.NaN, pos, vel), elements, Double.NaN, pos)));
        return r;
    }

    /** tsyganenko87JNI or tsyganenko89JNI. */
    interface TiltField {
        void field(double[] gsm, double level, double sinTilt, double cosTilt, double[] b);
    }

    /** A call of `model` along the tail, alternating two levels and two tilts. */
    static Call tiltFieldCall(TiltField model, double[] gsm, double[] b) {
        return i -> {
            gsm[0] = -6.0 - (i & 15) * 0.1;
            gsm[1] = 1.0;
            gsm[2] = 2.0;
            model.field(gsm, LEVEL[i & 1], SIN_TILT[(i >> 1) & 1], COS_TILT[(i >> 1) & 1], b);
            check(Double.isFinite(b[0]), "field");
        };
    }

    /** mjd (days since 1950-01-01 0h UT) of the epoch in columns 19-32 of a line 1. */
    static double firstEpochMjd(String line1) {
        int yy = Integer.parseInt(line1.substring(18, 20).trim());
        double day = Double.parseDouble(line1.substring(20, 32).trim());
        int year = yy <= 50 ? 2000 + yy : 1900 + yy;
        long days = java.time.LocalDate.of(year, 1, 1).toEpochDay()
                - java.time.LocalDate.of(1950, 1, 1).toEpochDay();
        return days + day - 1.0;
    }

    static double runRound(Round round, int calls) {
        long start = System.nanoTime();
        for (int i = 0; i < calls; ++i) round.call().run(i);
        return (System.nanoTime() - start) * 1e-9;
    }

    /** Allowed growth of the resident set in one round, and over the run after the warm-up, KiB. */
    static final long ROUND_BOUND_KIB = 1024;
    static final long RUN_BOUND_KIB = 4096;

    public static void main(String[] args) throws Exception {
        if (args.length < 2) {
            System.out.println("usage: Soak ELEMENT_FILE WORK_DIR [CALLS]");
            System.exit(2);
        }
        int calls = args.length > 2 ? Integer.parseInt(args[2]) : 1_000_000;
        List<Round> rounds;
        try {
            rounds = rounds(calls, args[0], Path.of(args[1]));
        } catch (AssertionError | IOException e) {
            System.out.println("soak: " + e);
            System.exit(2);
            return;
        }
        // The copies dated an hour back must also have changed (status-change
        // time) more than 2 s ago before a thread indexes them.
        Thread.sleep(2500);
        try {
            // Warm-up: a tenth of every round, twice, so that the JIT has compiled the
            // loops and everything allocated once (indexes, buffers, arenas) is there.
            System.out.printf("%-28s %10s %8s %12s %12s%n", "round", "calls", "seconds",
                    "RSS KiB", "growth KiB");
            long warmStart = residentKib();
            for (int pass = 0; pass < 2; ++pass) {
                for (Round r : rounds) runRound(r, Math.max(r.calls() / 10, 1000));
            }
            System.gc();
            long base = residentKib();
            System.out.printf("%-28s %10s %8s %12d %12d%n", "(warm-up)", "", "", base,
                    base - warmStart);
            long peak = base;
            double total = 0;
            List<String> over = new ArrayList<>();
            for (Round r : rounds) {
                long before = residentKib();
                double s = runRound(r, r.calls());
                long after = residentKib();
                peak = Math.max(peak, after);
                total += s;
                System.out.printf("%-28s %10d %8.2f %12d %12d%n", r.name(), r.calls(), s, after,
                        after - before);
                if (after - before > ROUND_BOUND_KIB) over.add(r.name());
            }
            System.out.printf("RSS after the warm-up %d KiB, at the end %d KiB, peak %d KiB: "
                    + "growth %d KiB (bounds: %d KiB a round, %d KiB in all); %.1f s%n",
                    base, residentKib(), peak, peak - base, ROUND_BOUND_KIB, RUN_BOUND_KIB, total);
            if (!over.isEmpty() || peak - base > RUN_BOUND_KIB) {
                System.out.println("soak: resident memory grew past its bound"
                        + (over.isEmpty() ? "" : " in " + String.join(", ", over)));
                System.exit(1);
            }
        } catch (AssertionError e) {
            System.out.println("soak: wrong result: " + e.getMessage());
            System.exit(2);
        }
    }
}
