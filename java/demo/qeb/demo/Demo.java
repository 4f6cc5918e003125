package qeb.demo;

import qeb.mag.MagPack;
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

    public static void main(String[] args) {
        sunTable();
    }
}
