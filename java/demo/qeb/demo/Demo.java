package qeb.demo;

import java.nio.file.Path;
import qeb.mag.MagPack;
import qeb.mag.model.Tsyganenko87;
import qeb.mag.model.Tsyganenko89;
import qeb.mag.model.Tsyganenko96;
import qeb.object.Tle;
import qeb.util.Utils;

/**
 * The qeb2g demo: calls the native library the way the visualisation host does and prints what it
 * gets back as readable tables.
 */
public final class Demo {
    private Demo() {}

    /** Julian day number at 0h UT of a Gregorian calendar date (valid 1900-03-01 to 2100-02-28). */
    static double julianDay0h(int year, int month, int day) {
        int a = (14 - month) / 12;
        int y = year + 4800 - a;
        int m = month + 12 * a - 3;
        int jdn = day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
        return jdn - 0.5;
    }

    static void sunTable() {
        System.out.println("Greenwich sidereal angle and the Sun's direction (equatorial of date)");
        System.out.printf("%-16s %12s %12s %12s %16s%n",
                "UTC", "GHA deg", "RA deg", "Dec deg", "distance km");
        int[][] dates = {
            {2000, 1, 1, 12}, {2003, 3, 20, 0}, {2010, 6, 21, 6}, {2017, 9, 23, 18},
            {2024, 12, 21, 9}, {2026, 12, 20, 22},
        };
        for (int[] d : dates) {
            double jd0 = julianDay0h(d[0], d[1], d[2]);
            double frac = d[3] / 24.0;
            double gha = MagPack.ghaJNI(jd0, frac);
            double[] sun = Utils.sun_vectJNI(jd0, frac);
            double dist = Math.sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
            double ra = Math.toDegrees(Math.atan2(sun[1], sun[0]));
            if (ra < 0) ra += 360;
            double dec = Math.toDegrees(Math.asin(sun[2] / dist));
            System.out.printf("%04d-%02d-%02d %02d:00 %12.6f %12.6f %12.6f %16.1f%n",
                    d[0], d[1], d[2], d[3], gha, ra, dec, dist);
        }
        System.out.println();
    }

    static double norm(double[] a) {
        return Math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    }

    static String utc(double mjd) {
        long minutes = Math.round(mjd * 1440);
        java.time.LocalDateTime t =
                java.time.LocalDateTime.of(1950, 1, 1, 0, 0).plusMinutes(minutes);
        return String.format("%04d-%02d-%02d %02d:%02d", t.getYear(), t.getMonthValue(),
                t.getDayOfMonth(), t.getHour(), t.getMinute());
    }

    /**
     * The satellite as the host gets it: position and velocity in the inertial equatorial frame
     * of the element sets. Its geodetic, GSM and SM positions need the frames of each time (the
     * IGRF dipole, the Sun): the toolkit part of the demo, after this one, shows them.
     */
    static void orbitTable(String file) {
        final double start = 28108.25;  // 2026-12-16 06:00 UT, the first epoch of demo.tle
        final double re = 6371.2;
        System.out.println("Satellite " + Path.of(file).getFileName()
                + " over one day (inertial equatorial frame of the element sets)");
        System.out.printf("%-16s %11s %11s %11s %7s %8s%n", "UTC", "x km", "y km", "z km",
                "r RE", "speed");
        double[] pos = new double[3];
        double[] vel = new double[3];
        for (int step = 0; step <= 24; step += 2) {
            double mjd = start + step / 24.0;
            int status = Tle.getSatPosJNI(file, mjd, pos, vel);
            if (status != 0) {
                System.out.printf("%-16s request failed (status %d)%n", utc(mjd), status);
                continue;
            }
            System.out.printf("%-16s %11.3f %11.3f %11.3f %7.3f %8.4f%n", utc(mjd), pos[0],
                    pos[1], pos[2], norm(pos) / re, norm(vel));
        }
        System.out.println("(speed in km/s)");
        System.out.println();
    }

    /** SM positions to altitude, magnetic latitude and local time, and back. */
    static void magneticTable() {
        System.out.println("SM position (RE) to altitude, MLAT, MLT and back (smtomlat, mlatToSM)");
        System.out.printf("%-24s %10s %9s %8s %10s%n", "SM x, y, z", "alt km", "MLAT deg",
                "MLT h", "|d| RE");
        double[][] points = {{1, 0, 0}, {-2, 0, 1}, {0, -1.5, 0.2}, {3, 4, -5}, {-6.6, 0.5, 0}};
        for (double[] sm : points) {
            double[] t = MagPack.smtomlat(sm);
            double[] back = MagPack.mlatToSM(t[0], t[1], t[2]);
            double d = Math.sqrt(Math.pow(back[0] - sm[0], 2) + Math.pow(back[1] - sm[1], 2)
                    + Math.pow(back[2] - sm[2], 2));
            System.out.printf("%-24s %10.1f %9.3f %8.3f %10.1e%n",
                    String.format("%.1f, %.1f, %.1f", sm[0], sm[1], sm[2]), t[0], t[1], t[2], d);
        }
        System.out.println();
    }

    /** The three external models at GSM points, at a tilt of 20 degrees. */
    static void fieldTable() {
        double tilt = Math.toRadians(20);
        double sps = Math.sin(tilt);
        double cps = Math.cos(tilt);
        System.out.printf("External field at GSM points (RE), nT, tilt 20 deg (T87/T89: level 2;"
                + " T96: pdyn 2 nPa, Dst -20 nT, IMF By 0, Bz -2 nT)%n");
        System.out.printf("%-18s %26s %26s %26s%n", "GSM x, y, z", "T87 Bx By Bz",
                "T89 Bx By Bz", "T96 Bx By Bz");
        double[][] points = {{-5, 1, 2}, {-10, 0, 0.5}, {6, -2, 1}, {-20, 3, -2}, {3, 3, 3}};
        double[] b = new double[3];
        for (double[] gsm : points) {
            StringBuilder row = new StringBuilder(
                    String.format("%-18s", String.format("%.1f, %.1f, %.1f", gsm[0], gsm[1], gsm[2])));
            Tsyganenko87.tsyganenko87JNI(gsm, 2.0, sps, cps, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            Tsyganenko89.tsyganenko89JNI(gsm, 2.0, sps, cps, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            Tsyganenko96.tsyganenko96JNI(gsm, tilt, 2.0, -20.0, 0.0, -2.0, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            System.out.println(row);
        }
        System.out.println();
    }

    public static void main(String[] args) {
        String data = args.length > 0 ? args[0] : "java/demo/data";
        sunTable();
        orbitTable(Path.of(data, "demo.tle").toString());
        magneticTable();
        fieldTable();
    }
}
