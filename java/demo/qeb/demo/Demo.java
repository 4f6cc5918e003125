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

    /** Julian date of mjd 0 (1950-01-01 00:00 UT). */
    static final double MJD_ORIGIN = 2433282.5;

    /**
     * The demo's own magnetic frame: a centred dipole with a fixed geographic north pole at
     * 80.7 N, 72.7 W (close to the present geomagnetic pole). The satellite's inertial position
     * (the frame of its element sets) is taken as equatorial of date, turned to geographic
     * coordinates by the sidereal angle; GSM and SM axes follow from the dipole and the Sun.
     */
    static final double POLE_LAT = Math.toRadians(80.7);
    static final double POLE_LON = Math.toRadians(-72.7);

    /** The frames at one instant: unit axes in equatorial coordinates of date. */
    static final class Frames {
        final double[] sun = new double[3];     // GSM x: towards the Sun
        final double[] gsmY = new double[3];
        final double[] gsmZ = new double[3];
        final double[] smX = new double[3];
        final double[] dipole = new double[3];  // SM z: northern dipole axis
        double tilt;                            // dipole tilt, radians
        double sunDistanceKm;

        Frames(double jd0h, double fraction) {
            double[] s = Utils.sun_vectJNI(jd0h, fraction);
            sunDistanceKm = norm(s);
            for (int i = 0; i < 3; ++i) sun[i] = s[i] / sunDistanceKm;
            double g = Math.toRadians(MagPack.ghaJNI(jd0h, fraction));
            double dx = Math.cos(POLE_LAT) * Math.cos(POLE_LON);
            double dy = Math.cos(POLE_LAT) * Math.sin(POLE_LON);
            dipole[0] = Math.cos(g) * dx - Math.sin(g) * dy;
            dipole[1] = Math.sin(g) * dx + Math.cos(g) * dy;
            dipole[2] = Math.sin(POLE_LAT);
            cross(dipole, sun, gsmY);
            scale(gsmY, 1 / norm(gsmY));
            cross(sun, gsmY, gsmZ);
            cross(gsmY, dipole, smX);
            tilt = Math.asin(dot(dipole, sun));
        }

        double[] toGsm(double[] v) {
            return new double[] {dot(v, sun), dot(v, gsmY), dot(v, gsmZ)};
        }

        double[] toSm(double[] v) {
            return new double[] {dot(v, smX), dot(v, gsmY), dot(v, dipole)};
        }
    }

    static double dot(double[] a, double[] b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }

    static double norm(double[] a) {
        return Math.sqrt(dot(a, a));
    }

    static void cross(double[] a, double[] b, double[] out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    }

    static void scale(double[] a, double f) {
        for (int i = 0; i < 3; ++i) a[i] *= f;
    }

    static String utc(double mjd) {
        long minutes = Math.round(mjd * 1440);
        java.time.LocalDateTime t =
                java.time.LocalDateTime.of(1950, 1, 1, 0, 0).plusMinutes(minutes);
        return String.format("%04d-%02d-%02d %02d:%02d", t.getYear(), t.getMonthValue(),
                t.getDayOfMonth(), t.getHour(), t.getMinute());
    }

    static void orbitTables(String file) {
        final double start = 28108.25;  // 2026-12-16 06:00 UT, the first epoch of demo.tle
        final double re = 6371.2;
        System.out.println("Satellite " + Path.of(file).getFileName() + " over one day");
        System.out.printf("%-16s %9s %9s %8s %6s %7s %7s %7s %8s %8s %7s%n", "UTC", "alt km",
                "MLAT deg", "MLT h", "r RE", "x GSM", "y GSM", "z GSM", "tilt deg", "speed", "|d| RE");
        StringBuilder fields = new StringBuilder();
        fields.append(String.format("External field at the satellite, GSM nT (T87/T89: level 2;"
                + " T96: pdyn 2 nPa, Dst -20 nT, IMF By 0, Bz -2 nT)%n"));
        fields.append(String.format("%-16s %26s %26s %26s%n", "UTC",
                "T87 Bx By Bz", "T89 Bx By Bz", "T96 Bx By Bz"));
        double[] pos = new double[3];
        double[] vel = new double[3];
        double[] b = new double[3];
        for (int step = 0; step <= 24; step += 2) {
            double mjd = start + step / 24.0;
            int status = Tle.getSatPosJNI(file, mjd, pos, vel);
            if (status != 0) {
                System.out.printf("%-16s request failed (status %d)%n", utc(mjd), status);
                continue;
            }
            double jd = mjd + MJD_ORIGIN;
            double jd0h = Math.floor(jd - 0.5) + 0.5;
            Frames f = new Frames(jd0h, jd - jd0h);
            double[] posRe = pos.clone();
            scale(posRe, 1 / re);
            double[] gsm = f.toGsm(posRe);
            double[] sm = f.toSm(posRe);
            double[] triple = MagPack.smtomlat(sm);
            double[] back = MagPack.mlatToSM(triple[0], triple[1], triple[2]);
            double roundTrip = Math.sqrt(Math.pow(back[0] - sm[0], 2) + Math.pow(back[1] - sm[1], 2)
                    + Math.pow(back[2] - sm[2], 2));
            System.out.printf("%-16s %9.1f %9.3f %8.3f %6.2f %7.2f %7.2f %7.2f %8.3f %8.4f %7.1e%n",
                    utc(mjd), triple[0], triple[1], triple[2], norm(posRe), gsm[0], gsm[1], gsm[2],
                    Math.toDegrees(f.tilt), norm(vel), roundTrip);
            StringBuilder row = new StringBuilder(String.format("%-16s", utc(mjd)));
            double sps = Math.sin(f.tilt);
            double cps = Math.cos(f.tilt);
            Tsyganenko87.tsyganenko87JNI(gsm, 2.0, sps, cps, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            Tsyganenko89.tsyganenko89JNI(gsm, 2.0, sps, cps, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            Tsyganenko96.tsyganenko96JNI(gsm, f.tilt, 2.0, -20.0, 0.0, -2.0, b);
            row.append(String.format(" %8.2f %8.2f %8.2f", b[0], b[1], b[2]));
            fields.append(row).append(String.format("%n"));
        }
        System.out.println("(speed in km/s; |d|: mlatToSM of the triple back to SM, difference in RE)");
        System.out.println();
        System.out.print(fields);
        System.out.println();
    }

    public static void main(String[] args) {
        String data = args.length > 0 ? args[0] : "java/demo/data";
        sunTable();
        orbitTables(Path.of(data, "demo.tle").toString());
    }
}
