#!/usr/bin/python3
"""Writes tests/data/sgp4_decaying_sets.txt: error codes and states of decaying sets.

    /usr/bin/python3 tools/gen_sgp4_decay.py > tests/data/sgp4_decaying_sets.txt

The states come from Debian's python3-sgp4 (WGS-72, opsmode 'i'), the maintained
implementation of the revised SGP4 that the tests check the propagator's codes against.
The sets are those of the standard verification file (its data file, read from the
package) that decay within their run; each is sampled on a grid of minutes through its
decay and beyond.  Rows: catalogue number, minutes, error code, x y z (km), vx vy vz (km/s).
"""
import os
import sys

import sgp4
from sgp4.api import WGS72, Satrec

SETS = {  # catalogue number: (first, last, step) minutes
    '29141': (0, 1440, 20),
    '28872': (0, 120, 5),
}


def main():
    path = os.path.join(os.path.dirname(sgp4.__file__), 'SGP4-VER.TLE')
    lines = open(path).read().splitlines()
    print('# catalogue minutes error x y z vx vy vz (python3-sgp4 %s, WGS-72, opsmode i)'
          % getattr(sgp4, '__version__', '2.15'))
    for i, line in enumerate(lines):
        number = line[2:7].strip()
        if not line.startswith('1 ') or number not in SETS:
            continue
        sat = Satrec.twoline2rv(line[:69], lines[i + 1][:69], WGS72)
        first, last, step = SETS[number]
        for minutes in range(first, last + 1, step):
            error, r, v = sat.sgp4_tsince(float(minutes))
            print(number, minutes, error, ' '.join(repr(x) for x in (*r, *v)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
