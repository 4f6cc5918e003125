"""Driving parameters of the storm-time field models from solar-wind data,
the 1989 model's level from Kp, and the magnetopause of Shue et al. (1998).

Every function here is also in the package's top level (``qeb2g.solar_wind_drivers``).
"""
from __future__ import annotations

from typing import NamedTuple

import numpy as np

from . import _core

__all__ = ["SolarWindDrivers", "solar_wind_drivers", "t89_level_from_kp", "Magnetopause",
           "shue98_magnetopause", "W_MEMORY_HOURS"]

# The span of the records entering W1 ... W6 (10 / r_i hours).
W_MEMORY_HOURS = (26.08, 15.43, 313.72, 17.21, 8.69, 11.86)


class SolarWindDrivers(NamedTuple):
    """Per-row driving parameters (one row per 5-minute interval).

    time : datetime64[ns], the start of each row's interval; days1950 the same
        as days since 1950.
    pdyn : dynamic pressure 1.937e-6 N V^2, nPa.
    dst, by_imf, bz_imf : SYM-H (or Dst), IMF By and Bz (GSM) of the row, nT
        (interpolated across short gaps).
    g1, g2 : the 2001 model's G1, G2 (means over the hour ending with the row).
    w : (N, 6) the 2005 model's W1 ... W6.
    spun_up : (N, 7) bool: W1 ... W6 formed from their whole memory, and G
        from a full hour.
    filled : the row's own record was interpolated.
    filled_records : interpolated records within the row's longest memory (W3).
    Values that cannot be formed (a record missing after gap filling) are NaN.
    """
    time: np.ndarray
    days1950: np.ndarray
    pdyn: np.ndarray
    dst: np.ndarray
    by_imf: np.ndarray
    bz_imf: np.ndarray
    g1: np.ndarray
    g2: np.ndarray
    w: np.ndarray
    spun_up: np.ndarray
    filled: np.ndarray
    filled_records: np.ndarray


def solar_wind_drivers(time=None, *, days1950=None, mjd=None, by_imf, bz_imf, speed=None,
                       velocity=None, density, symh, fill_limit_minutes=120.0) -> SolarWindDrivers:
    """The storm-time models' driving parameters of a solar-wind series.

    time / days1950= / mjd= : record times (UT), increasing.
    by_imf, bz_imf : IMF By, Bz (GSM), nT.
    speed : bulk speed km/s, or velocity : (N, 3) components km/s (|V| is used).
    density : proton density cm^-3.  symh : SYM-H (or Dst), nT.
    Fill values (all nines: 9999.99, 99999.9, ...) and NaN are missing.
    Records of any cadence are averaged onto the 5-minute grid; gaps up to
    fill_limit_minutes are interpolated linearly and longer ones restart the
    sums.  ValueError for times out of order.
    """
    from . import _days
    if (speed is None) == (velocity is None):
        raise TypeError("solar_wind_drivers: give exactly one of speed= and velocity=")
    if velocity is not None:
        speed = _core.speed_of_velocity(velocity)
    out = _core.solar_wind_drivers(_days(time, days1950, mjd), by_imf, bz_imf, speed, density, symh,
                                   float(fill_limit_minutes))
    from . import datetime64_from_days1950
    return SolarWindDrivers(datetime64_from_days1950(out["days1950"]), **out)


def t89_level_from_kp(kp):
    """The 1989 model's activity level (0 to 5, this library's numbering) of Kp.

    Kp as a decimal (0.7 for 1-, 1.3 for 1+): 10 Kp rounded, below 7 -> 0,
    7-16 -> 1, ..., 47 and above -> 5 (the model's intervals 6 and 7 share the
    last coefficient set).  NaN for Kp outside [0, 9].
    """
    return _core.t89_level_from_kp(kp)


class Magnetopause(NamedTuple):
    """A point against the Shue et al. (1998) magnetopause (RE)."""
    standoff: np.ndarray
    surface_r: np.ndarray
    distance: np.ndarray
    inside: np.ndarray


def shue98_magnetopause(pos, pdyn, bz_imf, *, threads=1) -> Magnetopause:
    """Standoff distance, the surface's radius in each point's direction, the
    signed least distance to the surface (negative inside) and whether the
    point is inside, for GSM points pos (RE, shape (3,) or (N, 3)), dynamic
    pressure pdyn (nPa) and IMF Bz (nT).  NaN (inside False) for pdyn <= 0.
    """
    from . import _threads
    return Magnetopause(*_core.shue98_position(pos, pdyn, bz_imf, _threads(threads)))


from ._errors import name_all  # noqa: E402

name_all(globals(), __all__)
