"""Values that an installed package must give (run by wheel_check.sh):
published ones checked here, and digests of more results printed so that
the wheel and the build tree can be compared to the bit.

    wheel_values.py <version> <directory the package must come from>
"""
import hashlib
import sys

import numpy as np

import qeb2g

version, where = sys.argv[1:3]
assert qeb2g.__version__ == version, qeb2g.__version__
assert qeb2g.__file__.startswith(where), qeb2g.__file__

# Greenwich mean sidereal angle at 2000-01-01 12:00 UT (IAU 1982): 280.46061837 deg.
assert abs(qeb2g.gha(np.datetime64("2000-01-01T12:00")) - 280.46061837) < 1e-6
# Satellite 00005 of the standard SGP4 verification runs, TEME km at epoch.
s = qeb2g.parse_tle("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
                    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667")
r, _, status = qeb2g.satellite_positions(s, days1950=18262 + 178.78495062)
assert status == 0 and np.abs(r - [7022.46529266, -1400.08296755, 0.03995155]).max() < 1e-5

t = np.datetime64("2003-07-01T06:00") + np.arange(50) * np.timedelta64(37, "m")
pos = np.column_stack([np.linspace(-15, 8, 50), np.linspace(-5, 5, 50), np.linspace(4, -4, 50)])
results = {
    "t96_field": qeb2g.t96_field(pos, 0.2, 2.5, -30, 2, -3, threads=4),
    "igrf_geo": qeb2g.igrf_geo(pos * 6371.2, t),
    "convert": qeb2g.convert(pos, "gsm", "geo", t),
    "feet": qeb2g.satellite_footprints(s, t, pdyn=2.5, dst=-30).lines.north_foot.lat_deg,
}
for name, value in results.items():
    print(name, value.dtype, value.shape, hashlib.sha256(value.tobytes()).hexdigest())
