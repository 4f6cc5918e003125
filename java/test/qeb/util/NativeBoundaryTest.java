package qeb.util;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;
import org.junit.jupiter.api.Test;

/** The library loaded by this JVM exports exactly the expected native methods. */
class NativeBoundaryTest {
    @Test
    void exportedSymbolsAreExactlyTheNativeMethods() throws IOException, InterruptedException {
        String lib = System.getProperty("qeb2g.library");
        Path expected = Path.of(System.getProperty("qeb2g.testdata"), "..", "exported_symbols.txt");
        Process nm = new ProcessBuilder("nm", "-D", "--defined-only", lib).start();
        TreeSet<String> exported = new TreeSet<>();
        for (String line : new String(nm.getInputStream().readAllBytes()).split("\n")) {
            String[] f = line.trim().split("\\s+");
            if (f.length > 0 && !f[f.length - 1].isEmpty()) exported.add(f[f.length - 1]);
        }
        assertEquals(0, nm.waitFor());
        List<String> want = new ArrayList<>();
        for (String s : Files.readAllLines(expected)) if (!s.isBlank()) want.add(s.trim());
        assertEquals(new TreeSet<>(want), exported);
    }
}
