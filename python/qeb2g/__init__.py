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
* ``threads=`` evaluates the rows on that many worker threads (a whole
  number of at least 1; more than :func:`max_threads`, the machine's hardware
  threads, run on that many); the interpreter lock is released while the
  library computes, and the result does not depend on the thread count.
* A long call answers Ctrl-C (KeyboardInterrupt) within some 50 ms, and
  runs other signal handlers as it goes.
* Outside a model's domain the results are NaN, as in the C++ library.
* An argument a function refuses raises :class:`InputError` (a ValueError),
  a wrong type TypeError; the message names the function and the argument
  as the caller gave it (``mjd`` for a time given as ``mjd=``).
* The library's diagnostics arrive as :class:`LibraryMessage` warnings, or as
  the text of the exception they explain.
"""

from __future__ import annotations

import operator
import os
import warnings
from typing import NamedTuple

import numpy as np

from . import _core
from ._core import ElementSet, InputError, LibraryMessage, max_threads
from ._errors import input_error, literal, name_all
from ._version import __version__

__all__ = [
    "InputError", "LibraryMessage", "max_threads", "SatPos", "SatelliteStates", "STATUS",
    "DEFAULT_MAX_AGE", "days_since_1950", "datetime64_from_days1950",
    "gha", "sun_vect", "earth_vect", "sm_to_mlat", "mlat_to_sm",
    "t87_field", "t89_field", "t96_field", "t96_dipole", "sat_pos",
    "ElementSet", "read_tle", "parse_tle", "choose_tle",
    "decimal_year", "igrf_geo", "igrf_spherical", "igrf_geodetic", "igrf_dipole",
    "FieldLines", "Footprints", "trace_field_lines", "magnetic_field", "FRAMES", "convert", "convert_state", "dipole_tilt",
    "geodetic_to_geo", "geo_to_geodetic", "look_angles", "satellite_positions",
    "SatelliteFootprints", "satellite_footprints",
]

# Days from the Modified Julian Date origin (1858-11-17) to 1950-01-01.
MJD_1950 = 33282.0


_NS_PER_DAY = 86_400 * 10**9
# Days from 1970 to 1950, and the range of datetime64[ns] (its int64 count of
# nanoseconds since 1970, NaT excluded) as whole days and nanoseconds.
_DAYS_1950_FROM_1970 = -7305
_NS_FIRST_DAY, _NS_FIRST_REST = divmod(-2**63 + 1, _NS_PER_DAY)
_NS_LAST_DAY, _NS_LAST_REST = divmod(2**63 - 1, _NS_PER_DAY)


def _threads(threads) -> int:
    try:
        n = operator.index(threads)
    except TypeError:
        raise TypeError(f"threads must be an integer, not {type(threads).__name__}") from None
    # Within C's int: any count above the pool's size runs on the pool's size.
    return max(-2**31, min(n, 2**31 - 1))


def days_since_1950(time) -> np.ndarray:
    """Days since 1950-01-01 00:00 UT (float64) of numpy ``datetime64`` times.

    time : datetime64 scalar or array (any unit; ``datetime.datetime`` objects
        are converted).  NaT gives NaN.  The whole days and the fraction of
        the day are exact in the input's unit; their sum is rounded once to
        float64 (about 0.3 microseconds in this century).  Years, months and
        weeks too far from 1950 for 64-bit counts of days raise ValueError.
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
    given = t
    if unit in ("Y", "M", "W", "generic"):
        unit = "D"
    elif unit in ("ps", "fs", "as"):
        unit = "ns"
    t = t.astype(f"datetime64[{unit}]")
    nat = np.isnat(t)
    # numpy's conversion of years, months and weeks to days wraps silently.
    if given.dtype != t.dtype and np.any(~nat & (t.astype(given.dtype) != given)):
        first = given[~nat & (t.astype(given.dtype) != given)].flat[0]
        raise input_error("{0} " + literal(first) + " is too far from 1950 for 64-bit counts of "
                          "days", "time")
    # Whole days and the rest since 1970 (the count from 1950 could overflow).
    per_day = int(np.timedelta64(1, "D") // np.timedelta64(1, unit))
    whole, rest = np.divmod(np.where(nat, 0, t.astype(np.int64)), per_day)
    days = (whole - _DAYS_1950_FROM_1970).astype(np.float64) + rest / per_day
    return np.where(nat, np.nan, days)


def datetime64_from_days1950(days1950) -> np.ndarray:
    """``datetime64[ns]`` of times given in days since 1950-01-01 00:00 UT.

    days1950 : float scalar or array; NaN gives NaT.  Rounded to the nearest
        nanosecond.  A time outside what datetime64[ns] holds (1677-09-21 to
        2262-04-11; days1950 from about -99,447 to 114,057), infinities
        included, raises ValueError.
    """
    d = np.asarray(days1950, dtype=np.float64)
    nan = np.isnan(d)
    finite = np.where(np.isfinite(d), d, 0)
    whole = np.floor(finite)
    ns = np.round((finite - whole) * 86_400e9)
    whole, ns = np.where(ns >= 86_400e9, whole + 1, whole), np.where(ns >= 86_400e9, 0, ns)
    day = whole + _DAYS_1950_FROM_1970  # from 1970, exact (or infinite)
    inside = ((day > _NS_FIRST_DAY) | ((day == _NS_FIRST_DAY) & (ns >= _NS_FIRST_REST))) & \
             ((day < _NS_LAST_DAY) | ((day == _NS_LAST_DAY) & (ns <= _NS_LAST_REST)))
    outside = ~nan & (~inside | np.isinf(d))
    if np.any(outside):
        raise input_error("{0} " + literal(repr(d[outside].flat[0])) + " is outside the range "
                          "of datetime64[ns], 1677-09-21 to 2262-04-11", "days1950")
    day = np.where(inside, day, 0).astype(np.int64)
    ns = np.where(inside, ns, 0).astype(np.int64)
    # The first day of the range alone has no whole-day count in int64.
    low = day < 0
    count = np.where(low, (np.where(low, day, -1) + 1) * _NS_PER_DAY + (ns - _NS_PER_DAY),
                     np.where(low, 0, day) * _NS_PER_DAY + ns)
    return np.where(nan, np.datetime64("NaT"), count.astype("datetime64[ns]"))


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


def sm_to_mlat(sm, *, threads=1, status=False):
    """Solar-magnetic positions to altitude, magnetic latitude and local time.

    sm : (N, 3) or (3,) SM positions, Earth radii (z along the northern dipole
        axis, the Sun in the x-z half-plane at x > 0).
    Returns (altitude km above the sphere of 6371.2 km, magnetic latitude
    degrees, magnetic local time hours in [0, 24), 12 towards +x), each of
    shape (N,) (0-d for one position); with status=True a fourth array, the
    rows' statuses (see ``SURFACE``).
    """
    return _core.sm_to_mlat(sm, _threads(threads), bool(status))


def mlat_to_sm(altitude, latitude, local_time, *, threads=1, status=False):
    """Altitude, magnetic latitude and local time to solar-magnetic positions.

    altitude : km above the sphere of 6371.2 km.
    latitude : magnetic latitude, degrees.
    local_time : magnetic local time, hours (12 towards the Sun).
    Each a scalar or N values.  Returns SM positions, Earth radii, (N, 3), or
    (3,) when all three are scalars.  The stored constants have nine
    significant digits, so this is not an exact inverse of sm_to_mlat.
    A latitude beyond 90 degrees or an altitude below -6371.2 km raises
    ValueError.  status=True returns (positions, statuses) (see ``SURFACE``).
    """
    return _core.mlat_to_sm(altitude, latitude, local_time, _threads(threads), bool(status))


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
    if type(threads) is not int or not 0 < threads < 2**31:
        threads = _threads(threads)
    return _core.t96_field(pos, tilt, pdyn, dst, by_imf, bz_imf, threads)


def t96_dipole(pos, tilt, *, threads=1):
    """The Earth's centred dipole of the 1996 model, nT, GSM, float32.

    pos : (N, 3) or (3,) GSM positions, Earth radii.
    tilt : dipole tilt angle, radians (scalar or N values).
    Moment 30574 nT RE^3, single precision; the internal field that the
    1987/1989/1996 external fields are added to, and that field lines use.
    """
    return _core.t96_dipole(pos, tilt, _threads(threads))


STATUS = """The status of a satellite's state at a time (int32 per row), one table
for satellite_positions and the tool's sat and look:
     0  computed;
     1  computed, but below the Earth's surface (inside the WGS 84 ellipsoid);
     2  computed, but more than max_age days (default 30) from the epoch of
        the set used;
     3  both;
    -1  no state: no element set for the time, or outside the model's domain
        (position and velocity NaN).
The host's query (sat_pos) gives 0 or -1."""

DEFAULT_MAX_AGE = _core.DEFAULT_MAX_AGE


class SatPos(NamedTuple):
    """Satellite positions: position (N, 3) km, velocity (N, 3) km/s (both in
    the inertial equatorial frame of the element sets), status (N,) int32
    (see ``STATUS``: 0 computed, -1 refused, that row's position and velocity
    NaN)."""

    position: np.ndarray
    velocity: np.ndarray
    status: np.ndarray


class _Beside:
    """A NamedTuple with arrays beside its fields (names `_beside`): they are
    attributes, so that the tuple unpacks as it did before they came; they
    pickle and copy with it."""

    _beside = ()

    def __new__(cls, *values):
        count = len(cls._fields)
        self = super().__new__(cls, *values[:count])
        for name, value in zip(cls._beside, values[count:], strict=True):
            setattr(self, name, value)
        return self

    def __reduce__(self):
        return (type(self), (*self, *(getattr(self, name) for name in self._beside)))


class SatelliteStates(_Beside, SatPos):
    """SatPos of the revised SGP4/SDP4 (satellite_positions), with two more
    arrays per time beside the three fields (so that ``r, v, status = ...``
    unpacks as before):

    error : (N,) int32: 0, the propagator's code (SGP4_ERRORS[code]; 6, a
        decayed satellite, comes with its state), -1 when no set serves the
        time.
    age_days : (N,) time since the epoch of the set used, days (negative:
        before it; NaN without a set), the tool's age_days.
    """

    _beside = ("error", "age_days")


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


def _element_set(fields) -> ElementSet:
    """An ElementSet rebuilt from its fields (what ElementSet.__reduce__ pickles)."""
    return _core._element_set(fields)


def read_tle(file, satellite=None) -> list:
    """The element sets of a file in the layouts users download: two-line sets
    with or without a name line before each, several satellites, blank lines.

    file : path of the file.
    satellite : a catalogue number (int, or text; Alpha-5 such as "A0001"
        too) or a name (case ignored): only that satellite's sets.
    Returns a list of ElementSet in file order (fields as printed).  A wrong
    checksum is a LibraryMessage (a UserWarning) naming file and line; a
    fault raises ValueError naming the line and what was expected there; a
    missing file OSError.
    """
    chosen = None if satellite is None else str(satellite)
    return _core.read_tle(os.fsencode(file), chosen)


def parse_tle(line1, line2, name="") -> ElementSet:
    """One element set from its two lines and optional name line (ValueError
    naming line 1 or 2 and what was expected; a wrong checksum warns)."""
    return _core.parse_tle(line1, line2, name)


def choose_tle(sets, time=None, *, days1950=None, mjd=None, rule="nearest"):
    """The set of one satellite to use at one time: the set of nearest epoch
    (the earlier on a tie), or with rule="before" the latest whose epoch is
    not after the time (None before the first).  Of sets with equal epochs
    the last read counts."""
    days = float(np.asarray(_days(time, days1950, mjd), dtype=np.float64))
    return _core.choose_tle(list(sets), days, rule)


# --- IGRF ---------------------------------------------------------------------

def _years(time, days1950, mjd, year):
    """The one time argument given, as decimal years."""
    if year is not None:
        if time is not None or days1950 is not None or mjd is not None:
            raise TypeError("give exactly one of time (datetime64), days1950=, mjd= or year=")
        return year
    return _core.decimal_year(_days(time, days1950, mjd))


def decimal_year(time=None, *, days1950=None, mjd=None, threads=1):
    """Decimal years: year + (time since 1 January 0h) / (length of that year),
    UT, Gregorian calendar; the IGRF's time argument.

    time / days1950= / mjd= : UT times.  NaN for a non-finite time.
    """
    return _core.decimal_year(_days(time, days1950, mjd), _threads(threads))


SURFACE = """Points below the Earth's surface: a row whose position lies more than
20 km below the WGS84 ellipsoid wherever it is (geocentric distance below
6336.752 km, the polar radius less 20 km; 0.994593 RE) is computed and flagged,
and so is a row whose value is not finite.  Each kind met gives one
LibraryMessage warning naming its count and first row; status=True also
returns the statuses, int32 per row: 0 computed, 1 below the surface, -1 not
finite."""


def igrf_geo(r, time=None, *, days1950=None, mjd=None, year=None, threads=1, status=False):
    """IGRF-14 main field at geocentric Cartesian positions.

    r : (N, 3) or (3,) GEO positions, km (Earth-fixed: z to the geographic
        north pole, x to the Greenwich meridian).
    time / days1950= / mjd= / year= (decimal years): one time, or one per row.
    Returns B, nT, GEO, (N, 3) (or (3,)).  NaN outside 1900.0-2030.0 (the
    span 2025-2030 is the model's forecast) and at the centre.  status=True
    returns (B, statuses) (see ``SURFACE``).
    """
    return _core.igrf_geo(r, _years(time, days1950, mjd, year), _threads(threads), bool(status))


def igrf_spherical(r_km, colat_deg, lon_deg, time=None, *, days1950=None, mjd=None, year=None,
                   threads=1, status=False):
    """IGRF-14 main field at geocentric spherical positions.

    r_km : geocentric distance, km.  colat_deg : geocentric colatitude,
    degrees (0 at the north pole).  lon_deg : east longitude, degrees.
    time / days1950= / mjd= / year= : the time(s).
    Returns (B_r, B_theta, B_phi), nT (outward, southward, eastward), (N, 3).
    A colatitude outside 0..180 or a negative distance raises ValueError;
    status=True returns (B, statuses) (see ``SURFACE``).
    """
    return _core.igrf_spherical(r_km, colat_deg, lon_deg, _years(time, days1950, mjd, year),
                                _threads(threads), bool(status))


def igrf_geodetic(lat_deg, lon_deg, height_km, time=None, *, days1950=None, mjd=None,
                  year=None, threads=1, status=False):
    """IGRF-14 main field at geodetic positions on the WGS84 ellipsoid.

    lat_deg : geodetic latitude, degrees.  lon_deg : east longitude, degrees.
    height_km : height above the ellipsoid, km.
    time / days1950= / mjd= / year= : the time(s).
    Returns (north, east, down), nT, in the local geodetic frame (the X, Y, Z
    of geomagnetism), (N, 3) (or (3,)).  A latitude beyond 90 degrees raises
    ValueError; status=True returns (B, statuses) (see ``SURFACE``).
    """
    return _core.igrf_geodetic(lat_deg, lon_deg, height_km, _years(time, days1950, mjd, year),
                               _threads(threads), bool(status))


def igrf_dipole(time=None, *, days1950=None, mjd=None, year=None, threads=1):
    """The IGRF-14 centred dipole: (axis, strength).

    axis : unit vector, GEO, of the northern geomagnetic pole,
        -(g11, h11, g10) / B0, (N, 3) (or (3,)).
    strength : B0 = sqrt(g10^2 + g11^2 + h11^2), nT, (N,).
    """
    return _core.igrf_dipole(_years(time, days1950, mjd, year), _threads(threads))


# --- Field lines ----------------------------------------------------------------

def _given(**params):
    """The parameters the caller gave (None: not given, the library's default)."""
    return {k: v for k, v in params.items() if v is not None}


def _path(igrf_file):
    """The SHC file's path as text ("" for the built-in IGRF-14)."""
    return "" if igrf_file is None else os.fspath(igrf_file)


def _time_name(time, days1950, mjd):
    """The name of the time argument the caller gave, for messages."""
    return "time" if time is not None else "days1950" if days1950 is not None else "mjd"


def _stop(stop_at_magnetopause):
    """The library's stop name of stop_at_magnetopause: None or False "none",
    True "t96" (the 1996 model's surface), or a name ("none", "model", "t96",
    "shue98")."""
    if stop_at_magnetopause is None:
        return "none"
    if isinstance(stop_at_magnetopause, (bool, np.bool_)):
        return "t96" if stop_at_magnetopause else "none"
    if isinstance(stop_at_magnetopause, str):
        return stop_at_magnetopause
    raise TypeError("stop_at_magnetopause must be True, False or a name ('none', 'model', 't96', "
                    f"'shue98'), not {stop_at_magnetopause!r}")


class FieldLines(NamedTuple):
    """Field lines, one per start point.  Positions GSM, Earth radii.

    status : str (N,): "closed", "open_north", "open_south", "open_both",
        "limit", "not_finite" or "below_inner" (the start lies below r0).
    north, south : (N, 3) end points reached along and against the field;
        on the inner sphere r0 they are the line's footprints.
    north_reason, south_reason : str (N,): why each end stopped, "inner",
        "outer", "magnetopause", "steps", "length", "not_finite" or
        "below_inner" (from a start below r0: going down, at once; going up,
        at the line's top when it stays below r0).
    equator : (N, 3) point of minimum |B| along the line (NaN if none inside).
    b_equator : (N,) |B| there, nT.
    length : (N,) arc length from the south to the north end, RE.
    apex : (N,) largest distance from the Earth's centre along the line, RE.
    points : list of (M_i, 3) arrays along each line from its south end to its
        north end (None unless output_spacing > 0).
    north_foot, south_foot : Footprints of the ends (lines of a field at a
        time; None otherwise).
    """

    status: np.ndarray
    north: np.ndarray
    south: np.ndarray
    north_reason: np.ndarray
    south_reason: np.ndarray
    equator: np.ndarray
    b_equator: np.ndarray
    length: np.ndarray
    apex: np.ndarray
    points: list | None
    north_foot: "Footprints | None" = None
    south_foot: "Footprints | None" = None


class Footprints(NamedTuple):
    """Where the ends of field lines lie, for lines of a field at a time.

    geo : (N, 3) end points, GEO, Earth radii.
    lat_deg, lon_deg : geocentric latitude and east longitude, degrees.
    geodetic_lat_deg, height_km : WGS84 geodetic latitude and height, km.
    The angles and the height are NaN for an end not on the inner sphere.
    """

    geo: np.ndarray
    lat_deg: np.ndarray
    lon_deg: np.ndarray
    geodetic_lat_deg: np.ndarray
    height_km: np.ndarray


def _trace_options(tolerance, r0, r_outer, max_steps, max_length, max_step, output_spacing):
    return dict(tolerance=float(tolerance), r0=float(_core.DEFAULT_R0 if r0 is None else r0),
                r_outer=float(r_outer), max_steps=int(max_steps), max_length=float(max_length),
                max_step=float(max_step), output_spacing=float(output_spacing))


def trace_field_lines(start, time=None, *, days1950=None, mjd=None, model="t96", internal=None,
                      tilt=None, level=None, pdyn=None, dst=None, by_imf=None, bz_imf=None,
                      g1=None, g2=None, w1=None, w2=None, w3=None, w4=None, w5=None, w6=None,
                      igrf_file=None, tolerance=None, r0=None, r_outer=60.0, stop_at_magnetopause=None,
                      max_steps=10000, max_length=1000.0, max_step=5.0, output_spacing=0.0,
                      threads=1) -> FieldLines:
    """Field lines through start points, traced both ways (Dormand-Prince 5(4)
    in arc length).

    start : (N, 3) or (3,) GSM positions, Earth radii.
    model : external field: "t96" (pdyn nPa, dst nT, by_imf, bz_imf nT), "t01"
        (those and g1, g2), "ts05" (those and w1..w6), "t89" or "t87" (level
        0..5), or "none" ("dipole", its older name).  A parameter not given
        takes the library's default (level 2, pdyn 2 nPa, the others 0); one
        the model does not take is refused (docs/names.md).  t01 and ts05:
        docs/storm_models.md.
    Two kinds of field:
    * with a time (time= datetime64, days1950= or mjd=; one or one per row):
      internal "igrf" (default: the IGRF-14 of the time), "dipole" (its
      centred dipole) or "none", plus the external model at the dipole tilt of
      the time; the result has footprints in GEO (north_foot, south_foot).
      igrf_file= a path of an SHC file: its model for the internal field and
      the dipole of GSM, in place of the built-in IGRF-14.
    * without a time: the 1996 model's own centred dipole (30574 nT RE^3)
      tilted by `tilt` (radians, default 0) plus the external model.
    Model inputs are scalars or N values; each row's model is checked by the
    library (ValueError "trace_field_lines: <message> (row i)").
    tolerance : local error per step relative to the distance from the Earth
        (default 2e-5).
    r0 : inner sphere, RE (default 100 km above 6371.2 km); a start below it
        is refused, as by the tool.
    r_outer : outer limit, RE.
    stop_at_magnetopause : stop where the line leaves a magnetopause sized by
        the row's pdyn (and bz_imf): "model" the external model's own (t96's),
        True or "t96" the 1996 model's surface (with any model), "shue98"
        that of Shue et al. (1998) (with any model), False or
        None (the default, as in the tool and C++) none.  The end reason is
        "magnetopause".
    max_steps, max_length (RE), max_step (RE) : limits per direction.
    output_spacing : > 0 returns the points of each line at that arc spacing
        (lines without a time only).
    Returns FieldLines.  Every line equals a trace of its own inputs on a
    thread of its own, whatever `threads` is.
    """
    params = _given(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf, bz_imf=bz_imf, g1=g1, g2=g2,
                    w1=w1, w2=w2, w3=w3, w4=w4, w5=w5, w6=w6)
    at_time = time is not None or days1950 is not None or mjd is not None
    if at_time:
        if tilt is not None:
            raise TypeError("a field at a time has the dipole tilt of the time: give no tilt")
        internal = "igrf" if internal is None else internal
        if output_spacing:
            raise ValueError("output_spacing: the points of lines are given without a time only")
        options = _trace_options(2e-5 if tolerance is None else tolerance, r0, r_outer,
                                 max_steps, max_length, max_step, 0.0)
        out = _core.trace_at(start, _days(time, days1950, mjd), _time_name(time, days1950, mjd),
                             str(internal), str(model), _stop(stop_at_magnetopause), params,
                             options, _threads(threads), _path(igrf_file))
    else:
        if internal is not None or igrf_file is not None:
            given = "internal" if internal is not None else "igrf_file"
            raise TypeError(f"{given}= needs a time; without one the 1996 model's dipole is used")
        options = _trace_options(2e-5 if tolerance is None else tolerance, r0, r_outer,
                                 max_steps, max_length, max_step, output_spacing)
        params["tilt"] = 0.0 if tilt is None else tilt
        out = _core.trace_lines(start, str(model), _stop(stop_at_magnetopause), params, options,
                                _threads(threads))
    status_names = np.array(_core.LINE_STATUS)
    reason_names = np.array(_core.END_REASON)
    feet = [Footprints(**out[k]) if k in out else None for k in ("north_foot", "south_foot")]
    return FieldLines(status_names[out["status"]], out["north"], out["south"],
                      reason_names[out["north_reason"]], reason_names[out["south_reason"]],
                      out["equator"], out["b_equator"], out["length"], out["apex"],
                      out.get("points"), *feet)


_PARTS = {"total": 0, "internal": 1, "external": 2}


def magnetic_field(pos, time=None, *, days1950=None, mjd=None, internal="igrf", model="t96",
                   level=None, pdyn=None, dst=None, by_imf=None, bz_imf=None, g1=None, g2=None,
                   w1=None, w2=None, w3=None, w4=None, w5=None, w6=None, igrf_file=None,
                   part="total", threads=1, status=False):
    """The magnetic field of the magnetosphere at a time, nT, GSM.

    pos : (N, 3) or (3,) GSM positions, Earth radii (of 6371.2 km).
    time / days1950= / mjd= : one time or one per row.
    internal : "igrf" (the IGRF-14 of the time), "dipole" (its centred dipole)
        or "none"; igrf_file= an SHC file's model in place of the IGRF-14.
    model : external field "t96" (pdyn nPa, dst nT, by_imf, bz_imf nT), "t01"
        (and g1, g2), "ts05" (and w1..w6), "t89" or "t87" (level 0..5), or
        "none" ("dipole", its older name); at the dipole tilt of the time.
        Parameters are scalars or one value per row; one not given takes the
        library's default, one the model does not take is refused.
    part : "total", "internal" or "external".
    Returns (N, 3) (or (3,)); NaN outside the IGRF's 1900-2030.  status=True
    returns (B, statuses) (see ``SURFACE``; 2: a t01 or ts05 point tailward
    of x = -15 RE, beyond the model's stated domain).
    """
    if part not in _PARTS:
        raise ValueError(f"part must be 'total', 'internal' or 'external', not {part!r}")
    params = _given(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf, bz_imf=bz_imf, g1=g1, g2=g2,
                    w1=w1, w2=w2, w3=w3, w4=w4, w5=w5, w6=w6)
    return _core.field_gsm(pos, _days(time, days1950, mjd), _time_name(time, days1950, mjd),
                           str(internal), str(model), params, _PARTS[part], _threads(threads),
                           bool(status), "magnetic_field", _path(igrf_file))


# --- Frames -------------------------------------------------------------------

FRAMES = ("gei", "geo", "mag", "gse", "gsm", "sm", "gsw")
FRAMES_DOC = """Frames (all geocentric, right-handed, of the row's time, UT):
    gei  equatorial of date (x to the mean vernal equinox, z to the celestial pole);
    geo  geographic, Earth-fixed (x to the Greenwich meridian);
    mag  geomagnetic (z along the northern pole of the IGRF centred dipole);
    gse  solar ecliptic (x to the Sun, z to the ecliptic pole of date);
    gsm  solar magnetospheric (x to the Sun, dipole axis in the x-z plane);
    sm   solar magnetic (z along the dipole pole, Sun in the x-z plane);
    gsw  solar wind (gsm with x against the wind solar_wind_gse, km/s, GSE;
         equal to gsm for the default radial 400 km/s).
    mag, gsm, sm, gsw need a time in 1900-2030 (the IGRF dipole): NaN outside."""


def convert(v, from_frame, to_frame, time=None, *, days1950=None, mjd=None, solar_wind_gse=None,
            threads=1):
    """Vectors rotated from one frame of their time to another.

    v : (N, 3) or (3,) positions or vectors in any unit (km, RE, nT): only rotated.
    from_frame, to_frame : frame names (see FRAMES_DOC).
    time / days1950= / mjd= : one time or one per row.
    Returns (N, 3) (or (3,)) in to_frame, the same unit.
    """
    return _core.convert(v, from_frame, to_frame, _days(time, days1950, mjd), solar_wind_gse,
                         _threads(threads))


def convert_state(r, v, from_frame, to_frame, time=None, *, days1950=None, mjd=None,
                  solar_wind_gse=None, threads=1):
    """Positions (km) and velocities (km/s) from one frame to another.

    Between the Earth-fixed frames (geo, mag) and the others the Earth's
    rotation enters: velocities in geo and mag are relative to the rotating
    Earth, in the other frames relative to GEI axes.
    Returns (r_to, v_to), each (N, 3) (or (3,)).
    """
    return _core.convert_state(r, v, from_frame, to_frame, _days(time, days1950, mjd),
                               solar_wind_gse, _threads(threads))


def dipole_tilt(time=None, *, days1950=None, mjd=None, solar_wind_gse=None, gsw=False,
                threads=1):
    """Dipole tilt angle, radians in [-pi/2, pi/2]: the angle of the IGRF
    dipole's northern pole from the z axis of GSM (of GSW when gsw=True),
    positive when it leans towards the Sun; the tilt argument of the 1987,
    1989 and 1996 models.  NaN outside 1900-2030.
    """
    return _core.dipole_tilt(_days(time, days1950, mjd), solar_wind_gse, bool(gsw),
                             _threads(threads))


convert.__doc__ += "\n" + FRAMES_DOC


# --- Geodesy --------------------------------------------------------------------

def geodetic_to_geo(lat_deg, lon_deg, height_km, *, threads=1):
    """WGS84 geodetic positions to geocentric Cartesian GEO positions.

    lat_deg : geodetic latitude, degrees.  lon_deg : east longitude, degrees.
    height_km : height above the ellipsoid along its normal, km.
    Each a scalar or N values.  Returns GEO positions, km, (N, 3) (or (3,)).
    """
    return _core.geodetic_to_geo(lat_deg, lon_deg, height_km, _threads(threads))


def geo_to_geodetic(r, *, threads=1):
    """GEO positions (km), (N, 3) or (3,), to WGS84 geodetic coordinates:
    (lat_deg, lon_deg east, height_km above the ellipsoid), each (N,)."""
    return _core.geo_to_geodetic(r, _threads(threads))


class Look(NamedTuple):
    """Look angles from a station: azimuth (deg from north towards east,
    [0, 360)), elevation (deg above the horizon plane normal to the
    ellipsoid), range (km), range rate (km/s, positive when receding)."""

    azimuth: np.ndarray
    elevation: np.ndarray
    range: np.ndarray
    range_rate: np.ndarray


def look_angles(station, r_geo, v_geo=None, *, threads=1) -> Look:
    """Azimuth, elevation, range and range rate of satellites from a station.

    station : (lat_deg, lon_deg, height_km), WGS84 geodetic.
    r_geo : (N, 3) or (3,) satellite positions, GEO, km.
    v_geo : their velocities relative to the rotating Earth (GEO), km/s
        (e.g. from convert_state(..., "gei", "geo", ...)); zero if omitted.
    """
    lat, lon, height = (float(x) for x in station)
    if v_geo is None:
        v_geo = np.zeros(np.shape(r_geo))
    return Look(*_core.look_angles(lat, lon, height, r_geo, v_geo, _threads(threads)))


# --- Satellites -------------------------------------------------------------------

SGP4_ERRORS = tuple(_core.SGP4_ERRORS)


def _row_kind(code, name):
    """What a row's status or error code (`name`) says, for its warning."""
    if code == -1:
        return f"without an element set ({name} -1)"
    if code == -2:
        return f"outside the IGRF's span, 1900 to 2030 ({name} -2)"
    if 0 < code < len(SGP4_ERRORS):
        return f"refused by the propagator: {SGP4_ERRORS[code]} ({name} {code})"
    return f"with {name} {code}"


def _warn_rows(function, codes, days, name):
    """One LibraryMessage per kind of row with a nonzero code, as the tool warns:
    "FUNCTION: N times WHAT, the first at TIME" (at the line that called the
    public function: past it and its wrapper)."""
    codes = np.atleast_1d(codes)
    if not codes.any():
        return
    days = np.broadcast_to(np.atleast_1d(np.asarray(days, dtype=np.float64)), codes.shape)
    for code in np.unique(codes[codes != 0]):
        rows = np.flatnonzero(codes == code)
        when = _when(days[rows[0]])
        count = f"{rows.size} time{'s' if rows.size > 1 else ''}"
        warnings.warn(f"{function}: {count} {_row_kind(int(code), name)}, the first at "
                      f"{when}", LibraryMessage, stacklevel=4)


def _when(days):
    try:
        return str(datetime64_from_days1950(days))
    except ValueError:
        return f"days1950 {days!r}"


def _warn_states(function, out, days, max_age):
    """One LibraryMessage per kind of flagged row of satellite states, as the
    tool's sat warns: "FUNCTION: N times WHAT, the first at TIME"."""
    status, error = np.atleast_1d(out.status), np.atleast_1d(out.error)
    if not (status.any() or error.any()):
        return
    days = np.broadcast_to(np.atleast_1d(np.asarray(days, dtype=np.float64)), status.shape)
    kinds = [(error == -1, "without an element set (status -1)")]
    for code in np.unique(error[(status == -1) & (error > 0)]):
        kinds.append(((status == -1) & (error == code), "refused by the propagator: "
                      f"{SGP4_ERRORS[code]} (status -1, error {code})"))
    kinds += [((status >= 0) & (error == 6), f"computed, but {SGP4_ERRORS[6]} (error 6)"),
              ((status >= 0) & (status & 1 != 0), "below the Earth's surface (status 1)"),
              ((status >= 0) & (status & 2 != 0),
               f"more than {max_age:g} days from the epoch of the set used (status 2)")]
    _warn_kinds(function, days, kinds, stacklevel=5)


def _warn_kinds(function, days, kinds, stacklevel=4):
    """One LibraryMessage per (rows, what) of `kinds` with rows flagged:
    "FUNCTION: N times WHAT, the first at TIME"; days are the rows' times.
    stacklevel: to the line that called the public function (past this, the
    public function and its wrapper: 4; one more for a helper between)."""
    for rows, what in kinds:
        rows = np.flatnonzero(rows)
        if rows.size:
            count = f"{rows.size} time{'s' if rows.size > 1 else ''}"
            warnings.warn(f"{function}: {count} {what}, the first at {_when(days[rows[0]])}",
                          LibraryMessage, stacklevel=stacklevel)


def _element_sets(source, satellite):
    """The sets of one satellite from a path (read_tle), one ElementSet or a
    list of them: those `satellite` names, or all of them when they are of
    one satellite (InputError otherwise, with the tool's words)."""
    if isinstance(source, ElementSet):
        sets, name = [source], ""
    elif isinstance(source, (str, bytes, os.PathLike)):
        sets, name = read_tle(source), os.fsdecode(source)
    else:
        sets, name = list(source), ""
    chosen = None if satellite is None else str(satellite)
    return _core.one_satellite(sets, chosen, name)


def satellite_positions(source, time=None, *, days1950=None, mjd=None, satellite=None,
                        model="sgp4", rule="nearest", gravity="wgs72", opsmode="improved",
                        max_age=DEFAULT_MAX_AGE, threads=1) -> SatPos:
    """Positions and velocities of a satellite at many times.

    source : a path of an element-set file, an ElementSet, or a list of them.
    time / days1950= / mjd= : UT times.
    satellite : the satellite (catalogue number, Alpha-5 too, or name) among
        the sets of the source; needed when they hold several satellites
        (InputError otherwise, as the tool's --sat).
    model : "sgp4" (default): the revised SGP4/SDP4 (deep space included) from
        the set that `rule` chooses for each time ("nearest" epoch, or
        "before": the latest epoch not after the time); files are read with
        read_tle (the layouts users download).  Position km, velocity km/s,
        in TEME (the true equator, mean equinox frame of the element sets).
        Returns SatelliteStates: status per time as the tool's sat (see
        ``STATUS``: 0 computed, 1 below the surface, 2 more than `max_age`
        days from the set's epoch, 3 both, -1 no state, NaN), the
        propagator's code (error) and the age of the set used (age_days).
        Each kind of flagged row gives one LibraryMessage warning with its
        count and first time.  gravity "wgs72" (default), "wgs72old" or
        "wgs84"; opsmode "improved" or "afspc".
        "host": the Java host's query over its own element files (sat_pos).
    """
    if model == "host":
        if satellite is not None:
            raise TypeError("satellite= selects among the sets of a downloaded file (model sgp4)")
        return sat_pos(source, time, days1950=days1950, mjd=mjd, threads=threads)
    if model != "sgp4":
        raise input_error("{0} must be 'sgp4' or 'host', not " + literal(repr(model)), "model")
    sets = _element_sets(source, satellite)
    days = _days(time, days1950, mjd)
    out = SatelliteStates(*_core.sgp4(sets, days, rule, gravity, opsmode, float(max_age),
                                      _threads(threads)))
    _warn_states("satellite_positions", out, days, max_age)
    return out


class _SatelliteFootprintFields(NamedTuple):
    error: np.ndarray
    gsm: np.ndarray
    lines: FieldLines


class SatelliteFootprints(_Beside, _SatelliteFootprintFields):
    """A satellite's magnetic footprints along its orbit.

    error : (N,) int: 0, the propagator's error code (SGP4_ERRORS), -1 when no
        element set serves the time, -2 when the time is outside the IGRF's span.
    gsm : (N, 3) satellite positions, GSM, Earth radii (NaN unless error is 0).
    lines : FieldLines of the lines through them, with north_foot and
        south_foot (points is None).
    age_days : (N,) time since the epoch of the set used, days (NaN without
        a set): beside the three fields, which unpack as before; the tool's
        footprint column.
    """

    _beside = ("age_days",)


def satellite_footprints(source, time=None, *, days1950=None, mjd=None, satellite=None,
                         model="t96", internal="igrf", level=None, pdyn=None, dst=None,
                         by_imf=None, bz_imf=None, g1=None, g2=None, w1=None, w2=None, w3=None,
                         w4=None, w5=None, w6=None, igrf_file=None, tolerance=2e-5, r0=None,
                         r_outer=60.0,
                         stop_at_magnetopause=None, max_steps=10000, max_length=1000.0,
                         max_step=5.0, max_age=DEFAULT_MAX_AGE,
                         threads=1) -> SatelliteFootprints:
    """A satellite's positions by the revised SGP4/SDP4 (the set nearest in
    epoch to each time; its TEME position taken as GEI and turned into GSM)
    and the field lines through them with their footprints, in the field of
    each time: internal "igrf", "dipole" or "none" plus `model` ("t96", "t01",
    "ts05", "t89", "t87" or "none") at the dipole tilt of the time.

    source : a path of an element-set file, an ElementSet, or a list of them
        (`satellite` selects one satellite; needed when they hold several,
        InputError otherwise, as the tool's --sat).
    time / days1950= / mjd= : UT times.
    Model inputs are scalars or one value per time (a solar-wind series, e.g.
    from solar_wind_drivers), as for trace_field_lines.
    Trace options as for trace_field_lines.  Each kind of nonzero error gives
    one LibraryMessage warning with its count and first time, as do rows more
    than `max_age` days (default 30) from the epoch of the set used and lines
    that start below r0, as the tool's footprint warns.
    """
    sets = _element_sets(source, satellite)
    options = _trace_options(tolerance, r0, r_outer, max_steps, max_length, max_step, 0.0)
    days = _days(time, days1950, mjd)
    params = _given(level=level, pdyn=pdyn, dst=dst, by_imf=by_imf, bz_imf=bz_imf, g1=g1, g2=g2,
                    w1=w1, w2=w2, w3=w3, w4=w4, w5=w5, w6=w6)
    out = _core.satellite_footprints(sets, days, _time_name(time, days1950, mjd), str(internal),
                                     str(model), _stop(stop_at_magnetopause), params, options,
                                     _threads(threads), _path(igrf_file))
    _warn_rows("satellite_footprints", out["error"], days, "error")
    ages, far = _core.set_ages(sets, days, float(max_age))
    status_names = np.array(_core.LINE_STATUS)
    reason_names = np.array(_core.END_REASON)
    lines = FieldLines(status_names[out["status"]], out["north"], out["south"],
                       reason_names[out["north_reason"]], reason_names[out["south_reason"]],
                       out["equator"], out["b_equator"], out["length"], out["apex"], None,
                       Footprints(**out["north_foot"]), Footprints(**out["south_foot"]))
    # As the tool's footprint warns: computed rows far from the set's epoch,
    # and lines from below the inner sphere.
    computed = np.atleast_1d(out["error"]) == 0
    rows_days = np.broadcast_to(np.atleast_1d(np.asarray(days, dtype=np.float64)), computed.shape)
    _warn_kinds("satellite_footprints", rows_days, [
        (computed & np.atleast_1d(far),
         f"more than {max_age:g} days from the epoch of the set used"),
        (computed & (np.atleast_1d(lines.status) == "below_inner"),
         "below the inner sphere (r0): status below_inner")])
    return SatelliteFootprints(out["error"], out["gsm"], lines, ages)


name_all(globals(), __all__)

from .drivers import (SolarWindDrivers, solar_wind_drivers, t89_level_from_kp,  # noqa: E402
                      Magnetopause, shue98_magnetopause)

__all__ += ["SolarWindDrivers", "solar_wind_drivers", "t89_level_from_kp", "Magnetopause",
            "shue98_magnetopause"]

from .lstar import (RadiationBeltCoordinates, lstar_coordinates, DriftShell,  # noqa: E402
                    lstar_drift_shell, LSTAR_STATUS)

__all__ += ["RadiationBeltCoordinates", "lstar_coordinates", "DriftShell", "lstar_drift_shell",
            "LSTAR_STATUS"]
