#!/usr/bin/env python3
"""Generate the constexpr coefficient data of the Tsyganenko-Sitnov 2005 model.

Reads ../shared/ts05_coefficients.txt and writes src/ts05/tables/ts05.hpp in
the form tools/gen_t01_tables.py describes.  Every block whose routine, name
and text equal a block of ../shared/t01_coefficients.txt (the tables from
SHLCAR3X3 on are the same in both releases) is not repeated: the registry
refers to the 2001 model's constant, so both models read one copy.

Usage: tools/gen_ts05_tables.py [--check] [COEFFICIENT_FILE [OUTPUT_FILE]]
"""
import sys

import gen_t01_tables as gen

if __name__ == "__main__":
    sys.exit(gen.run("ts05", sys.argv[1:], gen.SHARED / "ts05_coefficients.txt",
                     gen.REPO / "src" / "ts05" / "tables" / "ts05.hpp",
                     shared_file=gen.SHARED / "t01_coefficients.txt"))
