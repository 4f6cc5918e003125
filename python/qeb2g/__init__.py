"""qeb2g: magnetospheric field models, magnetic coordinates, Sun and Earth
vectors and satellite orbits over numpy arrays.

Conventions
-----------
* Positions are arrays of shape (N, 3) (or one position of shape (3,)),
  float64; the frame and unit are named by each function.
* Per-row inputs (model parameters, times) are scalars, applied to every row,
  or 1-d arrays of N values.  The result has N rows, or the shape of one
  point when every input is a single value.
* Times are numpy ``datetime64`` values (UT), or days since 1950-01-01 00:00 UT
  given with the keyword ``days1950=``, or standard Modified Julian Dates
  (days since 1858-11-17 00:00 UT) with ``mjd=``.  A bare number is never
  taken as a time: its scale would be a guess.
* ``threads=`` evaluates the rows on that many worker threads; the
  interpreter lock is released while the library computes, and the result
  does not depend on the thread count.
* Outside a model's domain the results are NaN, as in the C++ library.
* The library's diagnostics arrive as :class:`LibraryMessage` warnings, or as
  the text of the exception they explain.
"""

from __future__ import annotations

import operator
import os
from typing import NamedTuple

import numpy as np

from . import _core
from ._core import LibraryMessage

__all__ = [
    "LibraryMessage", "SatPos", "days_since_1950", "datetime64_from_days1950",
    "gha", "sun_vect", "earth_vect", "sm_to_mlat", "mlat_to_sm",
    "t87_field", "t89_field", "t96_field", "sat_pos",
]

# Days from the Modified Julian Date origin (1858-11-17) to 1950-01-01.
MJD_1950 = 33282.0

_EPOCH_1950 = "1950-01-01"


def _threads(threads) -> int:
    try:
        return operator.index(threads)
    except TypeError:
        raise TypeError(f"threads must be an integer, not {type(threads).__name__}") from None


def days_since_1950(time) -> np.ndarray:
    """Days since 1950-01-01 00:00 UT (float64) of numpy ``datetime64`` times.

    time : datetime64 scalar or array (any unit; ``datetime.datetime`` objects
        are converted).  NaT gives NaN.  The whole days and the fraction of
        the day are exact in the input's unit; their sum is rounded once to
        float64 (about 0.3 microseconds in this century).
    """
    t = np.asarray(time)
    if t.dtype.kind == "O":
        try:
            t = t.astype("datetime64[us]")
        except (TypeError, ValueError):
            raise TypeError("time must be numpy datetime64 values") from None
    if t.dtype.kind != "M":
        raise TypeError(
            f"time must be numpy datetime64 values, not dtype {t.dtype}; give days since "
            "1950 as days1950= or Modified Julian Dates as mjd=")
    unit, _ = np.datetime_data(t.dtype)
    if unit in ("Y", "M", "W", "generic"):
        unit = "D"
    elif unit in ("ps", "fs", "as"):
        unit = "ns"
    t = t.astype(f"datetime64[{unit}]")
    ticks = (t - np.datetime64(_EPOCH_1950, unit)).astype(np.int64)
    per_day = int(np.timedelta64(1, "D") // np.timedelta64(1, unit))
    days = (ticks // per_day).astype(np.float64) + (ticks % per_day) / per_day
    return np.where(np.isnat(t), np.nan, days)


def datetime64_from_days1950(days1950) -> np.ndarray:
    """``datetime64[ns]`` of times given in days since 1950-01-01 00:00 UT.

    days1950 : float scalar or array; NaN gives NaT.  Rounded to the nearest
        nanosecond.
    """
    d = np.asarray(days1950, dtype=np.float64)
    whole = np.floor(d)
    ns = np.round((d - whole) * 86_400e9)
    ok = np.isfinite(d)
    base = np.datetime64(_EPOCH_1950, "ns")
    out = (base + np.where(ok, whole, 0).astype(np.int64) * np.timedelta64(1, "D")
           + np.where(ok, ns, 0).astype(np.int64) * np.timedelta64(1, "ns"))
    return np.where(ok, out, np.datetime64("NaT"))


def _days(time, days1950, mjd):
    """The one time argument given, as days since 1950."""
    given = (time is not None) + (days1950 is not None) + (mjd is not None)
    if given != 1:
        raise TypeError("give exactly one of time (datetime64), days1950= or mjd=")
    if time is not None:
        return days_since_1950(time)
    if days1950 is not None:
        return days1950
    m = np.asarray(mjd)
    if m.dtype.kind not in "iuf":
        raise TypeError(f"mjd must hold real numbers, not dtype {m.dtype}")
    return m - MJD_1950


def gha(time=None, *, days1950=None, mjd=None, threads=1):
    """Greenwich mean sidereal angle, degrees in [0, 360).

    time / days1950= / mjd= : UT times (see the package's conventions).
    Returns an array of the times' shape (0-d for one time): the IAU 1982
    expression of GMST at 0h UT plus the sidereal hours elapsed since 0h.
    """
    return _core.gha(_days(time, days1950, mjd), _threads(threads))


def sun_vect(time=None, *, days1950=None, mjd=None, threads=1):
    """Geocentric position of the Sun (Earth -> Sun), km.

    Frame: equatorial of date (x to the mean vernal equinox of date, z to the
    north celestial pole).  Low-precision analytic solar theory.
    time / days1950= / mjd= : UT times.  Returns (N, 3), or (3,) for one time.
    """
    return _core.sun_vect(_days(time, days1950, mjd), _threads(threads))


def earth_vect(time=None, *, days1950=None, mjd=None, threads=1):
    """Heliocentric position of the Earth (Sun -> Earth), km.

    Frame: ecliptic of date (x to the mean vernal equinox of date, z to the
    north ecliptic pole); the z component is exactly 0.
    time / days1950= / mjd= : UT times.  Returns (N, 3), or (3,) for one time.
    """
    return _core.earth_vect(_days(time, days1950, mjd), _threads(threads))


def sm_to_mlat(sm, *, threads=1):
    """Solar-magnetic positions to altitude, magnetic latitude and local time.

    sm : (N, 3) or (3,) SM positions, Earth radii (z along the northern dipole
        axis, the Sun in the x-z half-plane at x > 0).
    Returns (altitude km above the sphere of 6371.2 km, magnetic latitude
    degrees, magnetic local time hours in [0, 24), 12 towards +x), each of
    shape (N,) (0-d for one position).
    """
    return _core.sm_to_mlat(sm, _threads(threads))


def mlat_to_sm(altitude, latitude, local_time, *, threads=1):
    """Altitude, magnetic latitude and local time to solar-magnetic positions.

    altitude : km above the sphere of 6371.2 km.
    latitude : magnetic latitude, degrees.
    local_time : magnetic local time, hours (12 towards the Sun).
    Each a scalar or N values.  Returns SM positions, Earth radii, (N, 3), or
    (3,) when all three are scalars.  The stored constants have nine
    significant digits, so this is not an exact inverse of sm_to_mlat.
    """
    return _core.mlat_to_sm(altitude, latitude, local_time, _threads(threads))


def t87_field(pos, level, sps, cps, *, threads=1):
    """External field of the 1987 model (Tsyganenko 1987), nT, GSM.

    pos : (N, 3) or (3,) GSM positions, Earth radii.
    level : activity level 0..5 (fractions interpolate between the six sets).
    sps, cps : sine and cosine of the dipole tilt angle.
    Each of level, sps, cps a scalar or N values.  Returns (N, 3) float64
    (or (3,)): ring current + tail + closure, external sources only.
    """
    return _core.t87_field(pos, level, sps, cps, _threads(threads))


def t89_field(pos, level, sps, cps, *, threads=1):
    """External field of the 1989 model (Tsyganenko 1989), nT, GSM.

    pos : (N, 3) or (3,) GSM positions, Earth radii.
    level : activity level 0..5 (fractions interpolate between the six sets).
    sps, cps : sine and cosine of the dipole tilt angle (cps = 0 gives
        non-finite components).
    Each of level, sps, cps a scalar or N values.  Returns (N, 3) float64
    (or (3,)), external sources only.
    """
    return _core.t89_field(pos, level, sps, cps, _threads(threads))


def t96_field(pos, tilt, pdyn, dst, by_imf, bz_imf, *, threads=1):
    """External field of the 1996 model (Tsyganenko 1996), nT, GSM, float32.

    pos : (N, 3) or (3,) GSM positions, Earth radii.
    tilt : dipole tilt angle, radians.
    pdyn : solar-wind dynamic pressure, nPa (the domain is pdyn > 0).
    dst : Dst index, nT.
    by_imf, bz_imf : interplanetary field, GSM y and z components, nT.
    Each model input a scalar or N values.  The model's interface is single
    precision: the inputs are rounded to float32 and the result is float32,
    (N, 3) (or (3,)).  Outside the domain (pdyn <= 0 or a non-finite input)
    the row is NaN.  Every row equals the C++ batch API's result for its own
    inputs.
    """
    return _core.t96_field(pos, tilt, pdyn, dst, by_imf, bz_imf, _threads(threads))


class SatPos(NamedTuple):
    """Satellite positions: position (N, 3) km, velocity (N, 3) km/s (both in
    the inertial equatorial frame of the element sets), status (N,) int32:
    0 computed, -1 refused (that row's position and velocity are NaN)."""

    position: np.ndarray
    velocity: np.ndarray
    status: np.ndarray


def sat_pos(file, time=None, *, days1950=None, mjd=None, threads=1) -> SatPos:
    """Positions and velocities of a satellite from an element-set file of the
    Java host (a title line, then two-line sets in ascending epoch order),
    by the host's near-Earth SGP4.

    file : path of the element-set file.
    time / days1950= / mjd= : UT times.
    A row is refused (status -1, NaN) when its time is before the data, not
    finite, or outside the model's domain.  A missing or unreadable file
    raises OSError, a malformed one ValueError, both with the library's
    message; the library's warnings (such as an element gap) arrive as
    LibraryMessage warnings.
    """
    days = _days(time, days1950, mjd)
    return SatPos(*_core.sat_pos(os.fsencode(file), days, _threads(threads)))
