"""The rules by which check_docs.py compares a doc's examples with the build."""
import contextlib
import io
import os
import tempfile
import textwrap
import unittest

import check_docs as cd


class Numbers(unittest.TestCase):
    def test_the_doc_shows_a_rounding_of_the_output(self):
        cases = [  # want, got, match
            ("65.26626", "65.266261", True),
            ("65.26626", "65.26616173633494", False),   # moved in the 4th decimal
            ("65.26616173633494", "65.26616173633495", False),  # every digit counts
            ("1.5", "1.45", True),                      # a tie, either way
            ("1.5", "1.55", True),
            ("1.5", "1.449", False),
            ("-0.5", "-0.55", True),
            ("-0.5", "0.5", False),
            ("2.65E7", "2.649945597616975E7", True),
            ("2.64E7", "2.649945597616975E7", False),
            ("2.4e-16", "2.4492935982947064e-16", True),
            ("26499456.0", "26499455.97", True),
            ("100", "100", True),                       # integers: exactly
            ("100", "100.2", False),
            ("06", "6", False),
            ("0", "0.0", False),
        ]
        for want, got, match in cases:
            with self.subTest(want=want, got=got):
                self.assertEqual(cd.number_matches(want, got), match)

    def test_lines_compare_text_exactly_and_numbers_by_rounding(self):
        cases = [
            ("2026-12-16T06:00:00Z,61390.25,-5755.41", "2026-12-16T06:00:00Z,61390.25,-5755.405937", True),
            ("2026-12-16T06:00:00Z,1", "2026-12-16T07:00:00Z,1", False),  # a date's part
            ("-6,0,1,closed,65.3", "-6,0,1,open_south,65.3", False),
            ("x,y,z,bx", "x,y,z,bx   ", True),          # trailing spaces aside
            ("a 1.5", "a 1.5 2", False),                 # a number more
            ("qeb2g gha: no such day", "qeb2g gha: no such day", True),
            ("t89 1.0", "t88 1.0", False),
        ]
        for want, got, match in cases:
            with self.subTest(want=want, got=got):
                self.assertEqual(cd.line_matches(want, got), match)


class Elision(unittest.TestCase):
    def test_dots_stand_for_any_number_of_lines(self):
        got = ["h", "1", "2", "3", "t"]
        cases = [  # want, match
            (["h", "1", "2", "3", "t"], True),
            (["h", "...", "t"], True),
            (["h", "1", "...", "3", "t"], True),
            (["h", "1", "2", "3", "...", "t"], True),   # no lines
            (["h", "...", "2", "...", "t"], True),
            (["h", "...", "9", "...", "t"], False),
            (["h", "1", "2", "3"], False),              # a line too many in the output
            (["h", "1", "2", "3", "t", "u"], False),    # a line too few
            (["h", "...", "x"], False),
            (["h", "1", "2", "3", "4", "...", "t"], False),
        ]
        for want, match in cases:
            with self.subTest(want=want):
                self.assertEqual(cd.align(want, got) is None, match)

    def test_update_keeps_the_lines_that_match(self):
        self.assertEqual(cd.updated(["h", "1.5", "...", "9.9"], ["h", "1.46", "x", "y", "9.8"]),
                         ["h", "1.5", "...", "9.8"])
        self.assertEqual(cd.updated(["h", "1.5"], ["h", "1.46", "3"]), ["h", "1.46", "3"])
        self.assertIsNone(cd.updated(["...", "a", "..."], ["a"]))


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


class Parsing(unittest.TestCase):
    def test_commands_continue_over_heredocs_backslashes_and_pipes(self):
        with tempfile.TemporaryDirectory() as src:
            write(src, "README.md", """\
                ```console
                $ cat > /tmp/a <<'END'
                $ not a command
                END
                $ printf '1\\n' \\
                    | cat |
                    cat
                1
                ```

                <!-- doc-check: skip needs a cluster -->
                ```console
                $ ssh far
                ```
                ```sh
                $ not a console block
                ```
                """)
            a, b = cd.parse(src, "README.md")
            self.assertEqual([c.text for c in a.commands],
                             ["cat > /tmp/a <<'END'\n$ not a command\nEND",
                              "printf '1\\n' \\\n    | cat |\n    cat"])
            self.assertEqual(a.commands[1].want, [(8, "1")])
            self.assertIsNone(a.skip)
            self.assertEqual((b.name, b.line, b.skip), ("README.md#2", 12, "needs a cluster"))

    def test_format_errors_name_the_line(self):
        cases = [
            ("```console\noutput\n$ true\n```\n", "README.md:2: output before"),
            ("```console\n$ cat <<END\nx\n```\n", "README.md:2: here-document END"),
            ("text\n```console\n$ true\n", "README.md:2: the block has no closing"),
        ]
        for text, message in cases:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as src:
                write(src, "README.md", text)
                with self.assertRaises(cd.DocError) as e:
                    cd.parse(src, "README.md")
                self.assertIn(message, str(e.exception))


class Running(unittest.TestCase):
    def run_main(self, *args):
        out = io.StringIO()
        argv = cd.sys.argv
        cd.sys.argv = ["check_docs.py", *args]
        try:
            with contextlib.redirect_stdout(out):
                status = cd.main()
        finally:
            cd.sys.argv = argv
        return status, out.getvalue()

    def test_a_moved_output_fails_with_file_line_command_want_got_and_updates(self):
        with tempfile.TemporaryDirectory() as src, tempfile.TemporaryDirectory() as build:
            write(src, "docs/page.md", """\
                Intro.

                ```console
                $ echo 'x,y'; echo '1,2.3456'
                x,y
                1,2.35
                $ echo note > /tmp/n && cat /tmp/n
                note
                ```
                """)
            status, out = self.run_main("--source", src, "--build", build)
            self.assertEqual(status, 0, out)

            write(src, "docs/page.md", """\
                ```console
                $ echo 'x,y'; echo '1,2.3456'
                x,y
                1,2.34
                ```
                """)
            status, out = self.run_main("--source", src, "--build", build, "docs/page.md#1")
            self.assertEqual(status, 1)
            for part in ["docs/page.md:2: $ echo 'x,y'; echo '1,2.3456'",
                         "first difference at docs/page.md:4", "want: 1,2.34", "got:  1,2.3456",
                         "at character 3: number '2.34' wanted, '2.3456' got",
                         "--update docs/page.md"]:
                self.assertIn(part, out)

            self.run_main("--source", src, "--build", build, "--update")
            with open(os.path.join(src, "docs/page.md"), encoding="utf-8") as f:
                self.assertIn("x,y\n1,2.3456\n```", f.read())
            self.assertEqual(self.run_main("--source", src, "--build", build)[0], 0)

    def test_failures_that_are_not_a_line(self):
        cases = [  # block, what the report says
            ("$ false\n", "exit status 1"),
            ("$ echo a | false | cat\n", "exit status 1"),   # pipefail
            ("$ echo extra\n", "got:  extra"),
            ("$ echo changed > kept.txt\n", "the block writes kept.txt, which differs"),
            ("$ cat\nx\n", "got:  (no more lines)"),          # stdin is empty, not the caller's
            ("$ sleep 30 | cat\n", "still running after 1 s"),  # the whole pipeline stopped
        ]
        self.addCleanup(setattr, cd, "COMMAND_SECONDS", cd.COMMAND_SECONDS)
        cd.COMMAND_SECONDS = 1
        for body, message in cases:
            with self.subTest(body=body), tempfile.TemporaryDirectory() as src, \
                    tempfile.TemporaryDirectory() as build:
                write(src, "kept.txt", "kept\n")
                write(src, "README.md", "```console\n" + body + "```\n")
                status, out = self.run_main("--source", src, "--build", build)
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)
                with open(os.path.join(src, "kept.txt"), encoding="utf-8") as f:
                    self.assertEqual(f.read(), "kept\n")   # the source tree is not written

    def test_blocks_without_their_parts_are_skipped(self):
        with tempfile.TemporaryDirectory() as src, tempfile.TemporaryDirectory() as build:
            write(src, "README.md", """\
                ```console
                $ java -cp build/java/qeb2g.jar Hello
                hello
                ```
                ```console
                $ qeb2g gha 2000-01-01
                ```
                <!-- doc-check: skip interactive -->
                ```console
                $ false
                ```
                """)
            status, out = self.run_main("--source", src, "--build", build, "--parts", "jni")
            self.assertEqual(status, cd.SKIPPED, out)
            self.assertIn("README.md#1 (README.md:1): skipped: this build has no java", out)
            self.assertIn("README.md#2 (README.md:5): skipped: this build has no cli", out)
            self.assertIn("README.md#3 (README.md:9): skipped: interactive", out)

            # With Java built, a jar the doc names and the build lacks fails.
            status, out = self.run_main("--source", src, "--build", build, "README.md#1")
            self.assertEqual(status, 1, out)
            self.assertIn("README.md:1: the block names build/java/qeb2g.jar, "
                          "which this build does not have", out)


if __name__ == "__main__":
    unittest.main()
