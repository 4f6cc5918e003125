import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.Arrays;
import java.util.TreeSet;
import qeb.mag.MagPack;
import qeb.mag.model.Tsyganenko96;
import qeb.util.Utils;

/**
 * A program of a user of qeb2g.jar: calls native methods of three classes (each loads the library
 * from its static initialiser), then prints every libqeb2g.so mapped into the process with the
 * permissions of its directory. A library that cannot be loaded prints the error's message and
 * ends with status 3.
 */
public final class JarUser {
    public static void main(String[] args) throws IOException {
        double gha;
        try {
            gha = MagPack.ghaJNI(2451544.5, 0.5);
        } catch (UnsatisfiedLinkError e) {
            System.out.println("UnsatisfiedLinkError: " + e.getMessage());
            System.exit(3);
            return;
        }
        double[] sun = Utils.sun_vectJNI(2451544.5, 0.5);
        double[] field = new double[3];
        Tsyganenko96.tsyganenko96JNI(new double[] {-5, 1, 2}, 0.1, 2, -20, 2, -3, field);
        System.out.println("gha " + gha);
        System.out.println("sun " + Arrays.toString(sun));
        System.out.println("t96 " + Arrays.toString(field));
        String name = "/" + System.mapLibraryName("qeb2g");
        TreeSet<String> mapped = new TreeSet<>();
        for (String line : Files.readAllLines(Path.of("/proc/self/maps"))) {
            int at = line.indexOf('/');
            if (at >= 0 && line.endsWith(name)) mapped.add(line.substring(at));
        }
        for (String lib : mapped) {
            Path dir = Path.of(lib).getParent();
            System.out.println("library " + lib + " "
                    + PosixFilePermissions.toString(Files.getPosixFilePermissions(dir)));
        }
    }
}
