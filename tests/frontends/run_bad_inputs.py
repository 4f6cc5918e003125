"""Feeds every row of a table of bad inputs to the command-line tool and to
Python and checks that both refuse it with the same message.

    run_bad_inputs.py --qeb2g build/cli/qeb2g TABLE...

A table holds one case a line, "label | tool arguments | Python call |
message": the tool must exit with status 2 and print the message on standard
error, the Python call (an expression with qeb2g, np, DATA and HERE in
scope) must raise ValueError whose text holds the message.  @DATA@ in the
arguments is tests/cli/data (DATA in a call, a Path), @HERE@ the table's
directory (HERE).  Lines starting with # and blank lines are skipped.  The
package is imported from PYTHONPATH (the build's python directory).
"""
import argparse
import shlex
import subprocess
import sys
from pathlib import Path

import numpy as np

import qeb2g

DATA = Path(__file__).resolve().parents[1] / "cli" / "data"


def cases(table):
    for number, line in enumerate(Path(table).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split(" | ")]
        if len(fields) != 4:
            raise SystemExit(f"{table}:{number}: not 'label | arguments | call | message'")
        yield fields


def tool_failure(qeb2g_path, arguments, message, here):
    words = shlex.split(arguments.replace("@DATA@", str(DATA)).replace("@HERE@", str(here)))
    run = subprocess.run([qeb2g_path, *words], capture_output=True, text=True)
    if run.returncode != 2:
        return f"tool exit status {run.returncode}, not 2 (stderr: {run.stderr.strip()!r})"
    if message not in run.stderr:
        return f"tool said {run.stderr.strip()!r}"
    return None


def python_failure(call, message, here):
    try:
        eval(call, {"qeb2g": qeb2g, "np": np, "DATA": DATA, "HERE": here})
    except ValueError as e:
        return None if message in str(e) else f"Python said {str(e)!r}"
    except Exception as e:  # noqa: BLE001 - any other outcome is the failure reported
        return f"Python raised {type(e).__name__}: {e}"
    return "Python accepted it"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qeb2g", required=True, help="the tool's executable")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    failed = total = 0
    for table in args.tables:
        for label, arguments, call, message in cases(table):
            total += 1
            here = Path(table).resolve().parent
            problems = [p for p in (tool_failure(args.qeb2g, arguments, message, here),
                                    python_failure(call, message, here)) if p]
            if problems:
                failed += 1
                print(f"FAIL {label}: " + "; ".join(problems))
    print(f"{total - failed} of {total} bad inputs refused alike by the tool and Python")
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
