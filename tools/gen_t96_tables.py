#!/usr/bin/env python3
"""Generate the constexpr coefficient tables of the Tsyganenko 1996 model.

Reads the published coefficient file (default: ../shared/t96_coefficients.txt
beside the repository) and writes one C++ header per field source into
src/t96/tables/, plus all.hpp, a list of every table for the equality test,
and box_shield_rates.hpp, the exponent rates of the box-harmonic shields
derived from their scales (see BOX_SHIELDS).

Input format: a line "[name count]" opens a table; its values follow,
whitespace separated, in index order 1..count; lines starting with '#' are
comments.  Each value is copied with its exact decimal text, so the compiler
rounds the very text that was published.  The table keeps the file's line
grouping.

Usage: tools/gen_t96_tables.py [COEFFICIENT_FILE [OUTPUT_DIR]]
       tools/gen_t96_tables.py --check [COEFFICIENT_FILE [OUTPUT_DIR]]
With --check nothing is written; the exit status is 1 if a header differs
from what would be generated.
"""
import math
import pathlib
import re
import sys

REPO = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_INPUT = REPO.parent / "shared" / "t96_coefficients.txt"
DEFAULT_OUTPUT = REPO / "src" / "t96" / "tables"

# Header per field source: (file stem, table-name prefixes, description).
SOURCES = [
    ("dipole_shield", ("dipole_shield_",),
     "Shielding field of the Earth's dipole: cylindrical harmonics.\n"
     "// Entries 1-6 amplitudes, 7-12 scale lengths (RE); term i uses entries\n"
     "// i and i + 6."),
    ("ring_tail", ("ring_shield", "tail2_shield", "tail3_shield"),
     "Shielding fields of the ring current and the two tail modes: box\n"
     "// harmonics with n = 3.  Entries 1-36 amplitudes in summation order\n"
     "// l = 18(j-1) + 6(i-1) + 2(k-1) + t; 37-39 y scales p1-p3, 40-42 z scales\n"
     "// r1-r3 of the first set; 43-45 y scales q1-q3, 46-48 z scales s1-s3 of\n"
     "// the second set (RE)."),
    ("interconnection", ("interconnection",),
     "Interconnection (penetrating interplanetary) field: entries 1-9\n"
     "// amplitudes, l = 3(i-1) + k; 10-12 y scales P1-P3, 13-15 z scales R1-R3\n"
     "// (RE)."),
    ("region1", ("region1_",),
     "Region-1 field-aligned currents: expansion coefficients c1 (basis\n"
     "// L[1..26]) and c2 (basis K[1..79]); the box-harmonic shield with n = 4,\n"
     "// amplitudes l = 2((j-1)n^2 + (i-1)n + (k-1)) + t and scales p, r, q, s."),
    ("region2", ("region2_",),
     "Region-2 field-aligned currents: the box-harmonic shield with n = 2\n"
     "// (same amplitude order as Region 1); the nonlinear sheet parameters\n"
     "// (entries 1-5 profile exponents, 6-8 widths in xi) and the linear\n"
     "// coefficients lx, ly, lz, entry 16(j-1) + 4m + q (j = 1..5 profile,\n"
     "// m = 0..3 longitude harmonic, q = 1..4 for the constant, t1, t2, t3\n"
     "// terms)."),
]

# Box-harmonic shields whose exponent rates are derived here: name, n, and
# where the scales p, r (set 1) and q, s (set 2) start, as (table, 1-based
# entry).  Rates: g1(i, k) = sqrt(1/p_i^2 + 1/r_k^2), g2(i, k) =
# sqrt(1/q_i^2 + 1/s_k^2), stored at (i-1) n + (k-1).  They depend on the
# constant scales only; Python floats are IEEE doubles with correctly rounded
# +, *, / and sqrt, so evaluating the same expression here, in the same order,
# gives the very bits the run-time expression gives (a test checks it).
BOX_SHIELDS = [
    ("ring_shield", 3, ("ring_shield", 37), ("ring_shield", 40), ("ring_shield", 43), ("ring_shield", 46)),
    ("tail2_shield", 3, ("tail2_shield", 37), ("tail2_shield", 40), ("tail2_shield", 43), ("tail2_shield", 46)),
    ("tail3_shield", 3, ("tail3_shield", 37), ("tail3_shield", 40), ("tail3_shield", 43), ("tail3_shield", 46)),
    ("region1_shield", 4, ("region1_shield_p", 1), ("region1_shield_r", 1), ("region1_shield_q", 1),
     ("region1_shield_s", 1)),
    ("region2_shield", 2, ("region2_shield_p", 1), ("region2_shield_r", 1), ("region2_shield_q", 1),
     ("region2_shield_s", 1)),
]

HEADER_RE = re.compile(r"^\[([a-z][a-z0-9_]*) ([0-9]+)\]$")
NUMBER_RE = re.compile(r"^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$")


def parse(path):
    """Returns [(name, count, [[value text, ...] per input line])]."""
    tables = []
    for lineno, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        m = HEADER_RE.match(line)
        if m:
            tables.append((m.group(1), int(m.group(2)), []))
            continue
        if not tables:
            sys.exit(f"{path}:{lineno}: value before the first table")
        for tok in line.split():
            if not NUMBER_RE.match(tok):
                sys.exit(f"{path}:{lineno}: not a decimal number: {tok}")
        tables[-1][2].append(line.split())
    names = [t[0] for t in tables]
    if len(set(names)) != len(names):
        sys.exit(f"{path}: a table name occurs twice")
    for name, count, rows in tables:
        n = sum(len(r) for r in rows)
        if n != count:
            sys.exit(f"{path}: table {name} declares {count} values, has {n}")
    return tables


def literal(tok):
    # An integer text (no point, no exponent) would still convert exactly, but
    # give it a point so every entry reads as a double literal.
    if "." not in tok and "e" not in tok.lower():
        return tok + ".0"
    return tok


def source_of(name):
    for stem, prefixes, _ in SOURCES:
        if any(name.startswith(p) for p in prefixes):
            return stem
    sys.exit(f"table {name} belongs to no known source; extend SOURCES")


BANNER = ("// Generated by tools/gen_t96_tables.py from t96_coefficients.txt; do not edit.\n"
          "// Published coefficients of the Tsyganenko 1996 model, each value with its\n"
          "// exact published decimal text.  The published formulas number entries\n"
          "// from 1; the model's code indexes these arrays from 0 (entry i at [i - 1]).\n")


def render_source(stem, description, tables):
    out = [BANNER, "//\n// ", description, "\n#pragma once\n\nnamespace qeb2g::t96::tables {\n"]
    for name, count, rows in tables:
        out.append(f"\ninline constexpr double {name}[{count}] = {{\n")
        for row in rows:
            out.append("    " + ", ".join(literal(t) for t in row) + ",\n")
        out.append("};\n")
    out.append("\n}  // namespace qeb2g::t96::tables\n")
    return "".join(out)


def render_all(stems, tables):
    out = [BANNER, "//\n// Every table, with its name and length as in the coefficient file, in\n"
           "// the file's order (for the test that proves the tables equal the file).\n"
           "#pragma once\n\n"]
    for stem in stems:
        out.append(f'#include "t96/tables/{stem}.hpp"\n')
    out.append("\nnamespace qeb2g::t96::tables {\n\n"
               "struct TableEntry {\n"
               "  const char* name;\n"
               "  const double* values;\n"
               "  int count;\n"
               "};\n\n"
               "inline constexpr TableEntry all_tables[] = {\n")
    for name, count, _ in tables:
        out.append(f'    {{"{name}", {name}, {count}}},\n')
    out.append("};\n\n}  // namespace qeb2g::t96::tables\n")
    return "".join(out)


def rate(u, v):
    """sqrt(1/u^2 + 1/v^2) in double arithmetic, evaluated as the C++ code does."""
    return math.sqrt(1.0 / (u * u) + 1.0 / (v * v))


def render_rates(tables):
    values = {name: [float(t) for row in rows for t in row] for name, _, rows in tables}

    def run(where, n):
        name, first = where
        return values[name][first - 1:first - 1 + n]

    out = ["// Generated by tools/gen_t96_tables.py from t96_coefficients.txt; do not edit.\n"
           "// Derived from the published scales of the Tsyganenko 1996 model; each value\n"
           "// is written with the shortest digits that convert back to the same double.\n"
           "//\n// Exponent rates of the box-harmonic shields, from their scales:\n"
           "// g1[(i-1) n + (k-1)] = sqrt(1/p_i^2 + 1/r_k^2), g2[(i-1) n + (k-1)] =\n"
           "// sqrt(1/q_i^2 + 1/s_k^2), each evaluated in double precision in that\n"
           "// order, so they equal the run-time expression bit for bit.\n"
           "#pragma once\n\nnamespace qeb2g::t96::tables {\n"]
    for name, n, p, r, q, s in BOX_SHIELDS:
        pv, rv, qv, sv = run(p, n), run(r, n), run(q, n), run(s, n)
        for suffix, ys, zs in (("g1", pv, rv), ("g2", qv, sv)):
            out.append(f"\ninline constexpr double {name}_{suffix}[{n * n}] = {{\n")
            for i in range(n):
                out.append("    " + ", ".join(repr(rate(ys[i], zs[k])) for k in range(n)) + ",\n")
            out.append("};\n")
    out.append("\n}  // namespace qeb2g::t96::tables\n")
    return "".join(out)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    src = pathlib.Path(args[0]) if args else DEFAULT_INPUT
    dst = pathlib.Path(args[1]) if len(args) > 1 else DEFAULT_OUTPUT
    tables = parse(src)
    files = {}
    for stem, _, description in SOURCES:
        mine = [t for t in tables if source_of(t[0]) == stem]
        if mine:
            files[f"{stem}.hpp"] = render_source(stem, description, mine)
    stems = [s for s, _, _ in SOURCES if f"{s}.hpp" in files]
    files["all.hpp"] = render_all(stems, tables)
    files["box_shield_rates.hpp"] = render_rates(tables)
    stale = []
    for fname, text in files.items():
        path = dst / fname
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path))
        else:
            dst.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    if stale:
        print("out of date:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
