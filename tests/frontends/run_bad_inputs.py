#!/usr/bin/env python3
"""Runs tables of bad inputs through the command-line tool and through Python.

    run_bad_inputs.py --tool QEB2G --data DIR TABLE...

Each TABLE holds one case a line (its header says how); for each case the tool
must refuse its arguments (exit status 2, nothing on standard output, one line
on standard error) and the Python expression must raise qeb2g.InputError, both
with a message that holds the expected text.  The package is imported from
PYTHONPATH.  Prints one line per case, the failures with what was wanted and
what came; exits 1 when a case fails.
"""

import argparse
import os
import shlex
import subprocess
import sys
import warnings
from pathlib import Path

FIELDS = 4  # label | tool arguments | Python expression | expected text
SKIP = "-"  # a front end the case does not apply to


def cases(path, data):
    """(line number, label, tool arguments, Python expression, text) of a table."""
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            here = os.path.dirname(os.path.abspath(path))
            fields = [f.strip().replace("@DATA@", data).replace("@HERE@", here)
                      for f in line.split(" | ")]
            if len(fields) != FIELDS:
                raise SystemExit(f"{path}:{number}: {len(fields)} fields, not {FIELDS} "
                                 "(label | tool arguments | Python expression | expected text)")
            yield (number, *fields)


def tool_fault(tool, arguments, text):
    """What is wrong with the tool's refusal of `arguments` ("" when nothing)."""
    env = dict(os.environ, LC_ALL="C")
    run = subprocess.run([tool, *shlex.split(arguments)], capture_output=True, text=True,
                         stdin=subprocess.DEVNULL, env=env, timeout=60)
    err = run.stderr.rstrip("\n")
    faults = []
    if run.returncode != 2:
        faults.append(f"exit status {run.returncode}, want 2")
    if run.stdout:
        faults.append(f"standard output {run.stdout[:200]!r}, want nothing")
    if err.count("\n") != 0 or not err:
        faults.append(f"{err.count(chr(10)) + bool(err)} lines on standard error, want 1")
    if text not in err:
        faults.append(f"message {err!r} lacks {text!r}")
    return "; ".join(faults)


def python_fault(expression, text, data, here):
    """What is wrong with Python's refusal of `expression` ("" when nothing)."""
    import numpy as np

    import qeb2g
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # checksum warnings of a fixture, say
            eval(expression, {"qeb2g": qeb2g, "np": np, "DATA": Path(data), "HERE": Path(here)})  # noqa: S307 (the suite's own table)
    except qeb2g.InputError as error:
        return "" if text in str(error) else f"message {str(error)!r} lacks {text!r}"
    except Exception as error:  # noqa: BLE001 (any other error is the fault shown)
        return f"raised {type(error).__name__}: {error}, want qeb2g.InputError"
    return "returned, want qeb2g.InputError"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="the command-line tool qeb2g")
    parser.add_argument("--data", required=True, help="what @DATA@ stands for in the tables")
    parser.add_argument("tables", nargs="+")
    args = parser.parse_args()
    failed = 0
    for path in args.tables:
        for number, label, arguments, expression, text in cases(path, args.data):
            faults = []
            if arguments != SKIP:
                fault = tool_fault(args.tool, arguments, text)
                faults += [f"tool: {fault}"] if fault else []
            if expression != SKIP:
                fault = python_fault(expression, text, args.data,
                                     os.path.dirname(os.path.abspath(path)))
                faults += [f"python: {fault}"] if fault else []
            where = f"{os.path.basename(path)}:{number}: {label}"
            print(("FAIL " if faults else "ok   ") + where)
            for fault in faults:
                print(f"     {fault}")
            failed += bool(faults)
    print(f"{failed} case{'s' if failed != 1 else ''} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
