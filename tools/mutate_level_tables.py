#!/usr/bin/env python3
"""Checks that the worked-field test pins every coefficient of the 1987 and
1989 level tables: each tabulated value in turn is scaled by 1.01 in a scratch
copy of the tree, mag_worked_fields_test is rebuilt, and it must fail.

    python3 tools/mutate_level_tables.py [SCRATCH_DIR]

Run by hand (it rebuilds once per coefficient, some minutes); prints every
coefficient whose change the test did not see and exits 1 if there is one.
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = ["src/mag/t87_tables.hpp", "src/mag/t89_tables.hpp"]
ROW = re.compile(r"\{([^{}]*)\}")
NUMBER = re.compile(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?")


def rows_of(text):
    """(start, end, numbers) of every six-value table row with a non-zero value."""
    for m in ROW.finditer(text):
        nums = list(NUMBER.finditer(m.group(1)))
        if len(nums) == 6 and any(float(n.group()) != 0 for n in nums):
            yield m.start(1), nums


def main():
    scratch = sys.argv[1] if len(sys.argv) > 1 else "/tmp/qeb2g-mutations"
    shutil.rmtree(scratch, ignore_errors=True)
    shutil.copytree(ROOT, scratch, ignore=shutil.ignore_patterns("build*", ".git"))
    shared = os.path.join(os.path.dirname(ROOT), "shared")
    build = os.path.join(scratch, "build")
    subprocess.run(["cmake", "-S", scratch, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQEB2G_BUILD_JNI=OFF", "-DQEB2G_BUILD_JAVA=OFF", "-DQEB2G_BUILD_BENCH=OFF",
                    "-DQEB2G_BUILD_TOOLS=OFF", f"-DQEB2G_SHARED_DIR={shared}"],
                   check=True, stdout=subprocess.DEVNULL)
    target = "mag_worked_fields_test"
    program = os.path.join(build, "tests", target)

    def test_fails():
        subprocess.run(["cmake", "--build", build, "--target", target, "-j", "8"], check=True,
                       stdout=subprocess.DEVNULL)
        return subprocess.run([program], stdout=subprocess.DEVNULL).returncode != 0

    if test_fails():
        sys.exit("the test fails on the unchanged tables")
    unseen, total = [], 0
    for table in TABLES:
        path = os.path.join(scratch, table)
        original = open(path).read()
        for row_no, (start, nums) in enumerate(rows_of(original)):
            for level, n in enumerate(nums):
                if float(n.group()) == 0:
                    continue  # scaling 0 changes nothing
                total += 1
                a, b = start + n.start(), start + n.end()
                open(path, "w").write(original[:a] + f"(1.01 * {n.group()})" + original[b:])
                if not test_fails():
                    unseen.append(f"{table} row {row_no} level {level} ({n.group()})")
        open(path, "w").write(original)
    print(f"{total - len(unseen)} of {total} scaled coefficients fail the test")
    for u in unseen:
        print("not seen:", u)
    sys.exit(1 if unseen else 0)


if __name__ == "__main__":
    main()
