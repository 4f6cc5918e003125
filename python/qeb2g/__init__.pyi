# Type stubs of the package qeb2g (units and frames in each function's docstring).
from os import PathLike
from typing import NamedTuple, Optional, Union

import numpy as np
import numpy.typing as npt

from ._core import LibraryMessage as LibraryMessage

ArrayLike = npt.ArrayLike
Path = Union[str, bytes, PathLike[str], PathLike[bytes]]

MJD_1950: float

def days_since_1950(time: ArrayLike) -> npt.NDArray[np.float64]:
    """Days since 1950-01-01 00:00 UT (float64) of datetime64 times; NaT gives NaN."""

def datetime64_from_days1950(days1950: ArrayLike) -> npt.NDArray[np.datetime64]:
    """datetime64[ns] of times in days since 1950-01-01 00:00 UT; NaN gives NaT."""

def gha(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
        mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Greenwich mean sidereal angle, degrees in [0, 360), at UT times."""

def sun_vect(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
             mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Geocentric Sun position (Earth -> Sun), km, equatorial frame of date; (N, 3)."""

def earth_vect(time: Optional[ArrayLike] = ..., *, days1950: Optional[ArrayLike] = ...,
               mjd: Optional[ArrayLike] = ..., threads: int = ...) -> npt.NDArray[np.float64]:
    """Heliocentric Earth position (Sun -> Earth), km, ecliptic frame of date; (N, 3)."""

def sm_to_mlat(sm: ArrayLike, *, threads: int = ...) -> tuple[
        npt.NDArray[np.float64], npt.NDArray[np.float64], npt.NDArray[np.float64]]:
    """SM positions (RE) -> (altitude km, magnetic latitude deg, magnetic local time h)."""

def mlat_to_sm(altitude: ArrayLike, latitude: ArrayLike, local_time: ArrayLike, *,
               threads: int = ...) -> npt.NDArray[np.float64]:
    """(altitude km, magnetic latitude deg, magnetic local time h) -> SM positions (RE)."""

def t87_field(pos: ArrayLike, level: ArrayLike, sps: ArrayLike, cps: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float64]:
    """1987 model external field, nT, GSM, at GSM positions (RE); sps, cps of the tilt."""

def t89_field(pos: ArrayLike, level: ArrayLike, sps: ArrayLike, cps: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float64]:
    """1989 model external field, nT, GSM, at GSM positions (RE); sps, cps of the tilt."""

def t96_field(pos: ArrayLike, tilt: ArrayLike, pdyn: ArrayLike, dst: ArrayLike,
              by_imf: ArrayLike, bz_imf: ArrayLike, *,
              threads: int = ...) -> npt.NDArray[np.float32]:
    """1996 model external field, nT, GSM, float32, at GSM positions (RE); tilt rad,
    pdyn nPa, dst nT, IMF by and bz nT (GSM)."""

class SatPos(NamedTuple):
    position: npt.NDArray[np.float64]
    velocity: npt.NDArray[np.float64]
    status: npt.NDArray[np.int32]

def sat_pos(file: Path, time: Optional[ArrayLike] = ..., *,
            days1950: Optional[ArrayLike] = ..., mjd: Optional[ArrayLike] = ...,
            threads: int = ...) -> SatPos:
    """Satellite position (km), velocity (km/s), inertial equatorial frame of the element
    sets, and status (0, or -1 refused: NaN) from a host element-set file."""
